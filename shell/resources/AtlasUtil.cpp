/*
 * Puts sprites of named atlases on images and renderers, loading an atlas bundle on first need.
 * The setters go through WithAtlas, which answers from the shared _atlasDic or asks
 * ResourceManager for the bundle and lets LoadAtlas register it first. PreloadAtlas fills the same
 * table ahead of time, and GetSprite and GetSpriteDic just read it. Targets are held by
 * engine::Ref across the load.
 */
#include "shell/resources/AtlasUtil.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "shell/common/Log.h"
#include "shell/resources/TemplateAssets.h"

namespace vorn {

namespace {

// Calls `apply` with the atlas's sprite dictionary, loading the atlas bundle (type 1) first when needed;
// `alive` is asked again once the bundle arrives, since the target may be gone by then.
// Atlas names become bundle paths: a name that could leave "lib/atlas/" is refused.
bool SafeAtlasName(const std::string& name) {
    // The length 3 is given because the literal holds a NUL, where a plain C string would end.
    // "ui/hero" and "..ui" are refused, "ui_hero" passes.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

// A registered atlas is applied before this returns, otherwise apply runs from the load callback.
// After a refused name or a failed load apply is not called.
template <typename Apply>
void WithAtlas(const std::string& atlas, std::function<bool()> alive, Apply apply) {
    if (!SafeAtlasName(atlas)) {
        Log::Error("atlas name refused: " + atlas);
        return;
    }
    if (const auto* dic = AtlasUtil::GetSpriteDic(atlas)) {
        apply(*dic);
        return;
    }
    ResourceManager::Instance()->LoadAsset(
        AtlasUtil::AtlasPath(atlas),
        [atlas, alive = std::move(alive), apply](LoadedObject o, const std::string&) {
            if (!o) return;
            AtlasUtil::LoadAtlas(o, atlas);
            // Looked up again because LoadAtlas registers nothing when the bundle lacks the atlas
            // object.
            const auto* dic = AtlasUtil::GetSpriteDic(atlas);
            if (dic && alive()) apply(*dic);
        },
        1);
}

}  // namespace

std::string AtlasUtil::AtlasPath(const std::string& atlasName) {
    return "lib/atlas/" + atlasName + "/" + atlasName + "_atlas.ab";
}

void AtlasUtil::SetSprite(engine::Image* image, const std::string& atlas, const std::string& sptName,
                          bool isSetNative) {
    if (!image || !image->alive()) {
        Log::Error("图片被删除");
        return;
    }
    // The load may outlast the image, so the callbacks keep a Ref and ask it again instead of
    // using the raw pointer.
    engine::Ref<engine::Image> ref(image);
    WithAtlas(
        atlas, [ref] { return static_cast<bool>(ref.get()); },
        [ref, sptName, isSetNative](const SpriteDic& dic) {
            engine::Image* img = ref.get();
            if (!img) {
                Log::Error("图片被删除");
                return;
            }
            auto it = dic.find(sptName);
            if (it == dic.end() || !it->second) return;
            img->sprite(it->second);
            if (isSetNative) img->SetNativeSize();
        });
}

void AtlasUtil::SetSpriteRenderer(engine::SpriteRenderer* renderer, const std::string& atlas,
                                  const std::string& sptName) {
    if (!renderer || !renderer->alive()) {
        Log::Error("图片被删除");
        return;
    }
    engine::Ref<engine::SpriteRenderer> ref(renderer);
    WithAtlas(
        atlas, [ref] { return static_cast<bool>(ref.get()); },
        [ref, sptName](const SpriteDic& dic) {
            auto it = dic.find(sptName);
            if (auto* r = ref.get(); r && it != dic.end() && it->second) r->sprite(it->second);
        });
}

void AtlasUtil::PreloadAtlas(const std::string& atlasName, LoadAssetFinish backAction) {
    if (!SafeAtlasName(atlasName)) {
        Log::Error("atlas name refused: " + atlasName);
        // Even a refusal answers the caller, with the bare atlas name in place of a bundle path.
        if (backAction) backAction(nullptr, atlasName);
        return;
    }
    ResourceManager::Instance()->LoadAsset(
        AtlasPath(atlasName),
        [atlasName, backAction = std::move(backAction)](LoadedObject o, const std::string& path) {
            // Registered before backAction runs, so the callback can already use GetSprite.
            if (o) LoadAtlas(o, atlasName);
            if (backAction) backAction(o, path);
        },
        1);
}

void AtlasUtil::LoadAtlas(const LoadedObject& o, const std::string& atlasName) {
    if (!o || _atlasDic.contains(atlasName)) return;
    std::shared_ptr<engine::ObjectTemplate> atlasObject;
    // What arrives may be the bundle, out of which the atlas object is fetched by name, or that
    // object itself.
    if (auto bundle = std::dynamic_pointer_cast<engine::AssetBundle>(o))
        atlasObject = bundle->LoadAsset<engine::ObjectTemplate>(
            atlasName + std::string(ResourceManager::AtlasPrefabName));
    else
        atlasObject = std::dynamic_pointer_cast<engine::ObjectTemplate>(o);
    if (!atlasObject) {
        Log::Error("atlas object missing: " + atlasName);
        return;
    }
    SpriteDic dic;
    // A later sprite of the same name replaces an earlier one.
    for (auto& s : TemplateAssets::List<engine::Sprite>(*atlasObject, "AtlasInfos", "spts"))
        dic[s->name()] = s;
    // An atlas without sprites is registered too, and later LoadAtlas calls for the name then
    // return early.
    _atlasDic.emplace(atlasName, std::move(dic));
}

std::shared_ptr<engine::Sprite> AtlasUtil::GetSprite(const std::string& atlas, const std::string& sptName) {
    const auto* dic = GetSpriteDic(atlas);
    if (!dic) return nullptr;
    auto it = dic->find(sptName);
    return it == dic->end() ? nullptr : it->second;
}

// The pointer goes into a std::map node, so registering further atlases leaves it valid;
// ResetState does not.
const AtlasUtil::SpriteDic* AtlasUtil::GetSpriteDic(const std::string& atlas) {
    auto it = _atlasDic.find(atlas);
    return it == _atlasDic.end() ? nullptr : &it->second;
}

}  // namespace vorn
