#pragma once
// Assets reach Lua as their shared owner's object; a C++ setter that keeps an asset wants that owner back.
#include <memory>

namespace vorn {

template <class A>
std::shared_ptr<A> SharedAsset(A* asset) {
    return asset ? std::dynamic_pointer_cast<A>(asset->weak_from_this().lock()) : nullptr;
}

}  // namespace vorn
