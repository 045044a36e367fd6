/*
 * Answers name lookups on the table of a single adapter class; base classes are not consulted
 * here.
 */
#include "shell/sdk/client/AdapterClass.h"

namespace ZephSDK {

// "ZephSDK.InnerAdapterInfo" gives "InnerAdapterInfo". The view points into fullName_, so it must
// not outlive this object.
std::string_view AdapterClass::shortName() const {
    const auto dot = fullName_.rfind('.');
    return dot == std::string::npos ? std::string_view(fullName_) : std::string_view(fullName_).substr(dot + 1);
}

const AdapterOp* AdapterClass::Own(std::string_view name) const {
    for (const auto& op : ops_)
        if (op.name == name) return &op;
    return nullptr;
}

}  // namespace ZephSDK
