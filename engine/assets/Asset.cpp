/*
 * Maps asset types to names and back, and destroys an asset at most once.
 */
#include "engine/assets/Asset.h"

#include <array>

namespace engine {
namespace {

// Indexed by the AssetType number, so the order must follow the enum; slot 0 gives Any the name
// "Object".
constexpr std::array<const char*, kLastAssetType + 1> kNames = {
    "Object",   "TextAsset", "Texture2D",     "Sprite",             "Font",       "Material",
    "Shader",   "AnimationClip", "AnimatorController", "GameObject", "AssetBundleManifest"};

}  // namespace

const char* AssetTypeName(AssetType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

std::optional<AssetType> AssetTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) return static_cast<AssetType>(i);
    }
    return std::nullopt;
}

// Data is released before the asset is marked dead; a repeated call stops at the alive check.
void Asset::DestroyAsset() {
    if (!alive()) return;
    ReleaseData();
    MarkDead();
}

}  // namespace engine
