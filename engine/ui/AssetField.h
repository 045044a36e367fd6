#pragma once
// Fields of UI components that hold assets (sprite, texture, font, material) as std::shared_ptr, settable
// from object templates, which pass assets as plain object pointers. The pointer is turned back into a
// shared handle of its owner; an asset not owned by a shared_ptr is held without ownership (its template
// instance keeps it alive).
#include <memory>
#include <string>

#include "engine/core/ComponentRegistry.h"

namespace engine {

template <typename A>
std::shared_ptr<A> SharedAsset(A* asset) {
    if (!asset) return nullptr;
    if (auto owner = asset->weak_from_this().lock()) return std::shared_ptr<A>(owner, asset);
    return std::shared_ptr<A>(std::shared_ptr<A>(), asset);
}

// `getter` returns the shared_ptr (by value or reference).
template <typename T, typename A, typename G>
FieldInfo AssetProperty(std::string name, G (T::*getter)() const, void (T::*setter)(std::shared_ptr<A>)) {
    FieldInfo f;
    f.name = std::move(name);
    f.set = [setter](Component& c, const FieldValue& v) {
        A* asset = nullptr;
        if (!detail::DecodeField(v, asset)) return false;
        (static_cast<T&>(c).*setter)(SharedAsset(asset));
        return true;
    };
    f.get = [getter](const Component& c) {
        return FieldValue(static_cast<Object*>((static_cast<const T&>(c).*getter)().get()));
    };
    return f;
}

}  // namespace engine
