/*
 * Looks up shaders and fonts by name, swaps or fits a few components, and deletes files below the
 * writable directory. Shaders gather in _shaderDic under their name, whichever of GetShader,
 * SetShader and AddShader found them; of these, SetShader is the one that starts a load.
 * SetGameFont needs the font bundles to be loaded already and fills what GetFont reads. RemoveFile
 * and RemoveDir act after InsideDataDir has accepted the path.
 */
#include "shell/resources/CommonUtil.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/text/Str.h"
#include "engine/ui/GridLayoutGroup.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"
#include "shell/resources/FontPrefabs.h"
#include "shell/resources/ResourceManager.h"
#include "shell/resources/TemplateAssets.h"
#include "shell/common/AutoSizeGridLayoutGroup.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<engine::Shader> Cached(const std::string& name) {
    auto it = CommonUtil::_shaderDic.find(name);
    return it == CommonUtil::_shaderDic.end() ? nullptr : it->second;
}

void Cache(const std::string& name, const std::shared_ptr<engine::Shader>& shader) {
    // Null is dropped, so a failed lookup neither blocks a later try nor wipes a shader found
    // before.
    if (shader) CommonUtil::_shaderDic[name] = shader;
}

// The shader a loaded object of a normalised shader path stands for: from a bundle the asset named after the
// path's file name without extension.
std::shared_ptr<engine::Shader> ShaderOf(const LoadedObject& o, const std::string& path) {
    if (auto shader = std::dynamic_pointer_cast<engine::Shader>(o)) return shader;
    auto bundle = std::dynamic_pointer_cast<engine::AssetBundle>(o);
    if (!bundle) return nullptr;
    // "shader/particle_add_1.ab" gives the asset name "particle_add_1"; a failed load ends up as
    // null.
    return std::dynamic_pointer_cast<engine::Shader>(bundle->LoadAsset(fs::path(path).stem().string()).value_or(nullptr));
}

std::shared_ptr<engine::Shader> LoadedShader(const std::string& path) {
    ResourceManager* rm = ResourceManager::Instance();
    return rm ? ShaderOf(rm->LoadExistsAsset<engine::Object>(path, true), path) : nullptr;
}

// Whether `path` lies inside the writable data directory (and is not the directory itself).
bool InsideDataDir(const std::string& path) {
    const std::string& root = engine::Application::persistentDataPath();
    if (path.empty() || root.empty()) return false;
    std::error_code ec;
    // Both paths are resolved through links and ".." parts before they are compared;
    // weakly_canonical also takes a target that does not exist.
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (ec || target == base) return false;
    // Compared piece by piece, not as text: for a base /data/app, /data/app/out/a.ab is inside,
    // while /data/app2/a.ab already differs at app2.
    const auto [b, t] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return b == base.end() && t != target.end();
}

}  // namespace

std::string CommonUtil::ChangeShaderPath(const std::string& path) {
    std::string p = engine::Str::ToLowerInvariant(path);
    // "Shader/Particle_Add_1" becomes "shader/particle_add_1.ab"; a path that already ends in the
    // extension is just lower-cased.
    if (!engine::Str::EndsWith(p, ResourceManager::ABExtension)) p += ResourceManager::ABExtension;
    return p;
}

std::shared_ptr<engine::Shader> CommonUtil::GetShader(const std::string& shaderName,
                                                      const std::string& shaderPath) {
    // The name alone is the key: once cached, a different shaderPath for the same name has no
    // effect.
    if (auto s = Cached(shaderName)) return s;
    std::shared_ptr<engine::Shader> shader;
    if (!shaderPath.empty()) shader = LoadedShader(ChangeShaderPath(shaderPath));
    if (!shader) shader = engine::Shader::Find(shaderName);
    // A miss is not cached: the bundle may be loaded later.
    Cache(shaderName, shader);
    return shader;
}

void CommonUtil::SetShader(engine::Material* material, const std::string& shaderName,
                           const std::string& shaderPath) {
    std::shared_ptr<engine::Shader> shader = Cached(shaderName);
    if (!shader && shaderPath.empty()) {
        shader = engine::Shader::Find(shaderName);
        Cache(shaderName, shader);
    } else if (!shader) {
        const std::string path = ChangeShaderPath(shaderPath);
        if (ResourceManager* rm = ResourceManager::Instance()) {
            // LoadAsset may call back before it returns, for a bundle already loaded or a path in
            // no file list. The lambda keeps no material: when it runs later it fills the cache,
            // and a further SetShader call is what changes the material.
            rm->LoadAsset(
                path,
                [shaderName, path](LoadedObject o, const std::string&) {
                    auto s = ShaderOf(o, path);
                    if (!s) s = engine::Shader::Find(shaderName);
                    Cache(shaderName, s);
                },
                1);
        }
        // Set when the bundle was loaded already (the callback has run); otherwise it comes later.
        shader = Cached(shaderName);
    }
    if (!material) return;
    // Without a shader yet the material keeps the one it has, rather than drawing with none.
    if (shader) material->shader(shader);
}

void CommonUtil::AddShader(const std::string& shaderName, const std::string& shaderPath) {
    if (shaderPath.empty()) return;
    Cache(shaderName, LoadedShader(ChangeShaderPath(shaderPath)));
}

void CommonUtil::SetGameFont() {
    ResourceManager* rm = ResourceManager::Instance();
    if (!rm) return;
    GameFont = rm->LoadExistsAsset<engine::Font>(GameFontPath);
    LoadedObject o = rm->LoadExistsAsset<engine::Object>(FontPrefabPath);
    std::shared_ptr<engine::ObjectTemplate> prefab;
    if (auto bundle = std::dynamic_pointer_cast<engine::AssetBundle>(o)) {
        prefab = bundle->LoadAsset<engine::ObjectTemplate>("FontPrefab");
        bundle->Unload(false);
    } else {
        prefab = std::dynamic_pointer_cast<engine::ObjectTemplate>(o);
    }
    if (!prefab) {
        Log::Error("SetGameFont: no font list at " + FontPrefabPath);
        return;
    }
    _fontPrefab = prefab;
    for (auto& font : TemplateAssets::List<engine::Font>(*prefab, "FontPrefabs", "fonts"))
        _fonts.try_emplace(font->name(), font);  // the first font of a name stays
}

std::shared_ptr<engine::Font> CommonUtil::GetFont(const std::string& fontName) {
    // A name stored with a null font falls back as well; the result is null while GameFont is
    // unset.
    auto it = _fonts.find(fontName);
    return it != _fonts.end() && it->second ? it->second : GameFont;
}

AutoSizeGridLayoutGroup* CommonUtil::ChangeLayoutGroup(engine::GridLayoutGroup* group) {
    if (!group || !group->alive()) return nullptr;
    engine::GameObject* go = group->gameObject();
    // Settings and owner are read before DestroyImmediate, as group must not be touched
    // afterwards.
    const engine::Vector2 cellSize = group->cellSize;
    const auto constraint = group->constraint;
    const int constraintCount = group->constraintCount;
    engine::Object::DestroyImmediate(group);
    auto* autoSize = go->GetComponent<AutoSizeGridLayoutGroup>();
    if (!autoSize) autoSize = go->AddComponent<AutoSizeGridLayoutGroup>();
    autoSize->cellSize = cellSize;
    autoSize->constraint = constraint;
    autoSize->constraintCount = constraintCount;
    return autoSize;
}

engine::BoxCollider* CommonUtil::AddBoxCollider(engine::GameObject* go, float height, float& meshHeight) {
    // Set first, so a null object or one without a skinned mesh reports -1; in the second case the
    // collider's box stays as it was.
    meshHeight = -1;
    if (!go) return nullptr;
    auto* collider = go->GetComponent<engine::BoxCollider>();
    if (!collider) collider = go->AddComponent<engine::BoxCollider>();
    auto* skin = go->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (!skin) return collider;
    const engine::Vector3 e = skin->bounds().extents;
    meshHeight = e.y;
    // Picked from the half height in steps: 0.3 gives 0.5, 0.8 gives 1, 1.7 stays 1.7. A positive
    // height from the caller is kept as given.
    if (height <= 0) height = e.y < 0.5f ? 0.5f : e.y < 1 ? 1.f : e.y;
    // Half the height as centre puts the box's bottom at the object's origin. Extents (0.4, 0.8,
    // 1.3) with height 0 give centre y 0.5 and size (0.4, 1, 1).
    collider->center({0, height / 2, 0});
    collider->size({std::min(e.x, 1.f), height, std::min(e.z, 1.f)});
    return collider;
}

void CommonUtil::RemoveFile(const std::string& path) {
    if (!InsideDataDir(path)) {
        Log::Error("RemoveFile refused outside the data directory: " + path);
        return;
    }
    std::error_code ec;
    // A missing path or a directory is passed over silently; the log entry is for a file that
    // could not be removed.
    if (fs::is_regular_file(path, ec) && !fs::remove(path, ec))
        Log::Error("RemoveFile " + path + ": " + ec.message());
}

void CommonUtil::RemoveDir(const std::string& path) {
    if (!InsideDataDir(path)) {
        Log::Error("RemoveDir refused outside the data directory: " + path);
        return;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        // This overload reports filesystem errors through ec instead of throwing, so a partly
        // deleted tree ends in a log entry.
        fs::remove_all(path, ec);
        if (ec) Log::Error("RemoveDir " + path + ": " + ec.message());
    }
}

void CommonUtil::RemoveOut() {
    RemoveDir(FirstUtil::OutDir());
}

void CommonUtil::ResetState() {
    // Assigned in place, because GameFontPath, _shaderDic and the other static references are
    // bound to members of this very object.
    state_ = CommonUtilState{};
}

}  // namespace vorn
