#include "shell/sdk/core/ZephParsedCopy.h"

#include <memory>
#include <string>

#include "shell/sdk/core/ZephCompactWriter.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {
namespace {

// Well inside the reader's nesting limit, which counts the levels of the text the copy stands for.
constexpr int kMaxDepth = 64;

}  // namespace

std::shared_ptr<ZephEntity> ZephParsedCopy::RecordCopy(const ZephEntity& src, int depth) {
    auto p = std::make_shared<ZephParam>();
    if (!CopyMembers(src, *p, depth + 1)) return nullptr;
    return p;
}

// A list reads back as a list of the kind of its first element; only lists whose elements all are of the
// list's own kind come back unchanged.
bool ZephParsedCopy::CopyList(const ZephList& src, std::shared_ptr<ZephList>& out, int depth) {
    const ZephType& element = *src.elementType;
    switch (element.kind) {
        case ZephTypeKind::Text:
            out = std::make_shared<ZephList>(ZephType::Text());
            for (const auto& item : src.items) {
                const auto* s = std::get_if<std::string>(&item);
                if (s == nullptr || !ZephCompactWriter::IsStrictUtf8(*s)) return false;
                out->items.emplace_back(*s);
            }
            return true;
        case ZephTypeKind::Int32:
            out = std::make_shared<ZephList>(ZephType::Int32());
            for (const auto& item : src.items) {
                if (!std::holds_alternative<std::int32_t>(item)) return false;
                out->items.push_back(item);
            }
            return true;
        case ZephTypeKind::Boolean:
            out = std::make_shared<ZephList>(ZephType::Boolean());
            for (const auto& item : src.items) {
                if (!std::holds_alternative<bool>(item)) return false;
                out->items.push_back(item);
            }
            return true;
        case ZephTypeKind::Record:
            out = std::make_shared<ZephList>(ZephParam::Class().type());
            for (const auto& item : src.items) {
                const auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&item);
                if (e == nullptr || *e == nullptr) return false;
                auto copy = RecordCopy(**e, depth);
                if (!copy) return false;
                out->items.emplace_back(std::move(copy));
            }
            return true;
        default: return false;
    }
}

bool ZephParsedCopy::CopyMembers(const ZephEntity& src, ZephEntity& dst, int depth) {
    if (depth > kMaxDepth || !src.zephClass().properties().empty()) return false;
    const auto& texts = src.getDictionary();
    // Keys are unique among the texts and among the objects, and the two are checked against each other
    // below, so every key is new to the fresh entity.
    dst._mapStr.Reserve(texts.size() + src.getDictionaryObj().size());
    for (const auto& [key, value] : texts) {
        if (!value) continue;  // null members are not written
        if (!ZephCompactWriter::IsStrictUtf8(key) || !ZephCompactWriter::IsStrictUtf8(*value)) return false;
        dst._mapStr.AddNew(key, *value);
    }
    // Written after the texts, in their order; plain values read back as texts, the rest as objects.
    for (const auto& [key, value] : src.getDictionaryObj()) {
        if (IsNullValue(value)) continue;
        if (texts.Contains(key) || !ZephCompactWriter::IsStrictUtf8(key)) return false;
        if (const auto* s = std::get_if<std::string>(&value)) {
            if (!ZephCompactWriter::IsStrictUtf8(*s)) return false;
            dst._mapStr.AddNew(key, *s);
        } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
            dst._mapStr.AddNew(key, std::to_string(*i));
        } else if (const auto* l = std::get_if<std::int64_t>(&value)) {
            dst._mapStr.AddNew(key, std::to_string(*l));
        } else if (const auto* b = std::get_if<bool>(&value)) {
            dst._mapStr.AddNew(key, std::string(*b ? "True" : "False"));
        } else if (const auto* en = std::get_if<ZephEnumValue>(&value)) {
            dst._mapStr.AddNew(key, std::to_string(en->value));
        } else if (const auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&value)) {
            auto copy = RecordCopy(**e, depth);
            if (!copy) return false;
            dst._mapObj.AddNew(key, std::move(copy));
        } else if (const auto* list = std::get_if<std::shared_ptr<ZephList>>(&value)) {
            if ((*list)->items.empty()) continue;  // an empty list reads back as nothing
            std::shared_ptr<ZephList> copy;
            if (!CopyList(**list, copy, depth)) return false;
            dst._mapObj.AddNew(key, std::move(copy));
        } else {
            return false;  // decimals: their text form is the node tree's to choose
        }
    }
    return true;
}

bool ZephParsedCopy::TryMake(const ZephEntity& entity, ZephParam& out) { return CopyMembers(entity, out, 1); }

ZephParam ZephParsedCopy::Make(const ZephEntity& entity) {
    ZephParam out;
    if (TryMake(entity, out)) return out;
    return ZephParam(ZephText(entity.toJson()));
}

}  // namespace ZephSDK
