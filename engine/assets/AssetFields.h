#pragma once
// Lets component fields hold assets as std::shared_ptr (what keeps a sprite or material alive) and still be
// set from templates, whose asset references arrive as Object*. Include this before registering such a field:
//
//   #include "engine/assets/AssetFields.h"
//   VORN_COMPONENT(Image, engine::Property("sprite", &Image::sprite, &Image::sprite))
//
// Lists (std::vector<std::shared_ptr<Sprite>>) work through the registry's list codec.
#include <memory>
#include <type_traits>

#include "engine/assets/Asset.h"
#include "engine/core/ComponentRegistry.h"

namespace engine::detail {

template <typename U>
    requires std::is_base_of_v<Asset, U>
struct FieldCodec<std::shared_ptr<U>> {
    static bool Decode(const FieldValue& v, std::shared_ptr<U>& out) {
        if (std::holds_alternative<std::monostate>(v.value)) {
            out.reset();
            return true;
        }
        const auto* o = std::get_if<Object*>(&v.value);
        if (!o) return false;
        if (!*o) {
            out.reset();
            return true;
        }
        auto* asset = dynamic_cast<Asset*>(*o);
        if (!asset) return false;
        // Null for an asset not owned by a shared_ptr, or of another type.
        auto typed = std::dynamic_pointer_cast<U>(asset->weak_from_this().lock());
        if (!typed) return false;
        out = std::move(typed);
        return true;
    }
    static FieldValue Encode(const std::shared_ptr<U>& p) { return FieldValue(static_cast<Object*>(p.get())); }
};

}  // namespace engine::detail
