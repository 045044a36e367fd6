#pragma once
// Base of the objects that live in asset bundles and the built-in store. Assets are shared: whoever loaded
// one holds a std::shared_ptr; engine::Ref<T> is the weak handle that reads null once the asset is destroyed
// (by Destroy, or when its bundle is unloaded with its loaded objects).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

// Stored as one byte in bundle tables; the numbers are part of the bundle format (docs/formats.md).
enum class AssetType : std::uint8_t {
    Any = 0,  // queries only: an asset of any type
    TextAsset = 1,
    Texture2D = 2,
    Sprite = 3,
    Font = 4,
    Material = 5,
    Shader = 6,
    AnimationClip = 7,
    AnimatorController = 8,
    GameObject = 9,  // an object template
    AssetBundleManifest = 10,
};

inline constexpr std::uint8_t kLastAssetType = 10;

const char* AssetTypeName(AssetType type);
// By the names AssetTypeName gives ("Texture2D", "GameObject" ...); nullopt when unknown.
std::optional<AssetType> AssetTypeFromName(std::string_view name);

// Shared from this so that a component field set from a template (a plain pointer) can hold the asset
// with real ownership (engine/assets/AssetFields.h, engine/ui/AssetField.h).
class Asset : public Object, public std::enable_shared_from_this<Asset> {
public:
    explicit Asset(std::string name = {}) : Object(std::move(name)) {}
    virtual AssetType assetType() const = 0;

    // Destroys the asset at once: handles read null and its data is released.
    void DestroyAsset();

protected:
    virtual void ReleaseData() {}
    void DestroyDetached() override { DestroyAsset(); }
};

template <typename T>
std::shared_ptr<T> AssetCast(const std::shared_ptr<Asset>& a) {
    if (!a || !a->alive()) return nullptr;
    return std::dynamic_pointer_cast<T>(a);
}

}  // namespace engine
