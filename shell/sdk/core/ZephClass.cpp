/*
 * Flattens a record class's properties into one list, its own before its base's, and tests
 * ancestry by walking the base chain.
 */
#include "shell/sdk/core/ZephClass.h"

namespace ZephSDK {

ZephClass::ZephClass(std::string name, const ZephClass* base, Factory create, std::vector<ZephProperty> own)
    : name_(std::move(name)), base_(base), create_(create), own_(std::move(own)), type_(ZephTypeKind::Record, name_) {
    type_.recordClass = this;
    // These pointers stay valid because own_ never changes afterwards and the class cannot be
    // copied or moved.
    for (const auto& p : own_) all_.push_back(&p);
    if (base_ != nullptr) all_.insert(all_.end(), base_->all_.begin(), base_->all_.end());
}

bool ZephClass::IsSubclassOf(const ZephClass& other) const {
    for (const ZephClass* c = this; c != nullptr; c = c->base_)
        if (c == &other) return true;
    return false;
}

}  // namespace ZephSDK
