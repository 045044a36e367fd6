/*
 * Hands out the shared type descriptors and compares them. Scalar types are function-local statics
 * and list types sit in a locked table, so a descriptor's address serves as its identity.
 */
#include "shell/sdk/core/ZephType.h"

#include <map>
#include <memory>
#include <mutex>

#include "shell/sdk/core/ZephClass.h"

namespace ZephSDK {

const ZephType& ZephType::Text() { static const ZephType t(ZephTypeKind::Text, "String"); return t; }
const ZephType& ZephType::Int32() { static const ZephType t(ZephTypeKind::Int32, "Int32"); return t; }
const ZephType& ZephType::Int64() { static const ZephType t(ZephTypeKind::Int64, "Int64"); return t; }
const ZephType& ZephType::Float32() { static const ZephType t(ZephTypeKind::Float32, "Single"); return t; }
const ZephType& ZephType::Float64() { static const ZephType t(ZephTypeKind::Float64, "Double"); return t; }
const ZephType& ZephType::Boolean() { static const ZephType t(ZephTypeKind::Boolean, "Boolean"); return t; }

const ZephType& ZephType::ListOf(const ZephType& element) {
    static std::mutex lock;
    // Keyed by the element's address, not its name. Entries are never removed, so the returned
    // references stay valid as more list types are added.
    static std::map<const ZephType*, std::unique_ptr<ZephType>> lists;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = lists[&element];
    if (!slot) {
        slot = std::make_unique<ZephType>(ZephTypeKind::List, "List<" + element.name + ">");
        slot->element = &element;
    }
    return *slot;
}

bool ZephType::IsDerivedRecord() const {
    return kind == ZephTypeKind::Record && recordClass != nullptr && recordClass->base() != nullptr;
}

bool ZephType::IsAssignableTo(const ZephType& declared) const {
    // Same descriptor means same type. Lists match only this way: a list of a derived record is
    // not assignable to a list of its base.
    if (this == &declared) return true;
    if (kind == ZephTypeKind::Record && declared.kind == ZephTypeKind::Record && recordClass && declared.recordClass)
        return recordClass->IsSubclassOf(*declared.recordClass);
    return false;
}

}  // namespace ZephSDK
