#pragma once
// Sprite atlases by name. The atlas N is the bundle "lib/atlas/N/N_atlas.ab"; inside it the object
// "N_atlas" carries the AtlasInfos with the sprites. Registered atlases stay for the whole process.
#include <map>
#include <memory>
#include <string>

#include "shell/resources/ResourceManager.h"

namespace engine {
class Image;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace vorn {

struct AtlasUtilState {
    using SpriteDic = std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>>;
    std::map<std::string, SpriteDic, std::less<>> _atlasDic;
};

class AtlasUtil {
public:
    using SpriteDic = AtlasUtilState::SpriteDic;

    static inline AtlasUtilState state_;
    static inline std::map<std::string, SpriteDic, std::less<>>& _atlasDic = state_._atlasDic;
    // A fresh state object (tests).
    static void ResetState() { state_ = AtlasUtilState{}; }

    static std::string AtlasPath(const std::string& atlasName);

    // Sets the sprite, loading the atlas first when it is not registered yet; isSetNative sizes the image to
    // the sprite. An unknown sprite name or an atlas that cannot be loaded leaves the image as it is.
    static void SetSprite(engine::Image* image, const std::string& atlas, const std::string& sptName,
                          bool isSetNative = false);
    static void SetSpriteRenderer(engine::SpriteRenderer* renderer, const std::string& atlas,
                                  const std::string& sptName);
    // Loads and registers the atlas, then backAction(loaded object, path).
    static void PreloadAtlas(const std::string& atlasName, LoadAssetFinish backAction);
    // Registers an atlas from its bundle or its atlas object; nothing when the name is registered.
    static void LoadAtlas(const LoadedObject& o, const std::string& atlasName);
    static std::shared_ptr<engine::Sprite> GetSprite(const std::string& atlas, const std::string& sptName);
    static const SpriteDic* GetSpriteDic(const std::string& atlas);
};

}  // namespace vorn
