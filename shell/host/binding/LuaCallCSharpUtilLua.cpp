// LuaCallCSharpUtil for the scripts. Load callbacks receive (asset, path): the asset as its own class
// (TextAsset, Texture2D ...) or nil, the path or nil when there is none (the end of LoadMultAssets).
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/LuaCallCSharpUtil.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {
namespace {

using ScriptLoadFinish = engine::LuaCallback<void(engine::Object* asset, std::optional<std::string> path)>;

LoadAssetFinish FromScript(ScriptLoadFinish callback) {
    if (!callback.Bound()) return {};
    return [callback = std::move(callback)](LoadedObject asset, const std::string& path) {
        callback(asset.get(), path.empty() ? std::nullopt : std::optional<std::string>(path));
    };
}

}  // namespace

void BindLuaCallCSharpUtil(engine::LuaEnv& env) {
    using U = LuaCallCSharpUtil;
    using Paths = std::optional<std::vector<std::string>>;
    engine::LuaClass<U>(env, "LuaCallCSharpUtil")
        .Static("LoadMultAssets",
                [](const Paths& paths, ScriptLoadFinish backAction, int sourceType, bool returnBackPer, bool logTime) {
                    U::LoadMultAssets(paths, FromScript(std::move(backAction)), sourceType, returnBackPer, logTime);
                })
        .Static("LoadAsset", [](const std::string& path, ScriptLoadFinish backAction,
                                int type) { U::LoadAsset(path, FromScript(std::move(backAction)), type); })
        .Static("InitProgressPaths", &U::InitProgressPaths)
        .Static("GetCurrProgress", &U::GetCurrProgress)
        .Static("ContainAsset", &U::ContainAsset)
        .Static("HaveAsset", &U::HaveAsset)
        .Static("GetBankPath", &U::GetBankPath)
        .Static("ResetInitPack", &U::ResetInitPack)
        .Static("LoadHttpAsset", [](const std::string& path, int loadType,
                                    ScriptLoadFinish callback) { U::LoadHttpAsset(path, loadType, FromScript(std::move(callback))); })
        .Static("LoadHttpAssetNotLog",
                [](const std::string& path, int loadType, ScriptLoadFinish callback) {
                    U::LoadHttpAssetNotLog(path, loadType, FromScript(std::move(callback)));
                })
        .Static("RemoveAsset", &U::RemoveAsset)
        .Static("UnloadAsset", &U::UnloadAsset)
        .Static("UnloadAsset1", &U::UnloadAsset1)
        .Static("VornPost", &U::VornPost)
        .Static("GetGO", &U::GetGO)
        .Static("GetTexture2D", &U::GetTexture2D)
        .Static("GetTexture", &U::GetTexture)
        .Static("GetMaterial", &U::GetMaterial)
        .Static("CurrDownNum", &U::CurrDownNum)
        .Static("WriteOutText", &U::WriteOutText)
        .Static("PreloadAtlas", [](const std::string& atlasName,
                                   ScriptLoadFinish backAction) { U::PreloadAtlas(atlasName, FromScript(std::move(backAction))); })
        .Static("Texture2DEncodeToPNG", &U::Texture2DEncodeToPNG)
        .Static("WriteOutTextNew", &U::WriteOutTextNew)
        .Static("WriteFileSync", &U::WriteFileSync)
        .Static("ReadFileSync", &U::ReadFileSync)
        .Static("CallAndroidFunc", &U::CallAndroidFunc);
}

}  // namespace vorn
