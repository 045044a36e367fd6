// The background download, key files, package texts and the older web loader for the scripts, as entry
// points of LuaCallCSharpUtil; HotUpdateInfo as a record with its four counters. Text callbacks receive
// (text or nil, address); the older loader's callback (object or nil, address).
#include <optional>
#include <string>

#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/LuaCallCSharpUtil.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/resources/ResourceManager.h"

namespace vorn {
namespace {

using ScriptTextFinish = engine::LuaCallback<void(std::optional<std::string> text, std::string address)>;
using ScriptObjectFinish = engine::LuaCallback<void(engine::Object* object, std::string address)>;

LoadTextFinish TextFromScript(ScriptTextFinish callback) {
    if (!callback.Bound()) return {};
    return [callback = std::move(callback)](std::optional<std::string> text, const std::string& address) {
        callback(std::move(text), address);
    };
}

ResourceManager& Resources() { return *ResourceManager::Instance(); }

}  // namespace

void BindHotUpdate(engine::LuaEnv& env) {
    engine::LuaClass<HotUpdateInfo>(env, "HotUpdateInfo")
        .ValueType()
        .Field("AllCount", &HotUpdateInfo::AllCount)
        .Field("CurrCount", &HotUpdateInfo::CurrCount)
        .Field("AllSize", &HotUpdateInfo::AllSize)
        .Field("CurrSize", &HotUpdateInfo::CurrSize);
    // The same class table as the other entry points: bound again, it gains these.
    engine::LuaClass<LuaCallCSharpUtil>(env, "LuaCallCSharpUtil")
        .Static("StartHotUpdate", [](int workerNum) { Resources().StartHotUpdate(workerNum); })
        .Static("GetHotUpdateInfo", [] { return Resources().updateInfo; })
        .Static("GetStreamTxt", [](const std::string& path, ScriptTextFinish callback) {
            Resources().GetStreamTxt(path, TextFromScript(std::move(callback)));
        })
        .Static("LoadKeyFile", [](const std::string& path, int loadType, bool isBakHost, ScriptTextFinish callback) {
            Resources().LoadKeyFile(path, loadType, isBakHost, TextFromScript(std::move(callback)));
        })
        .Static("LoadHttpAssetByWWW", [](const std::string& path, int loadType, ScriptObjectFinish callback) {
            LoadAssetFinish finish;
            if (callback.Bound())
                finish = [callback = std::move(callback)](LoadedObject o, const std::string& a) { callback(o.get(), a); };
            Resources().LoadHttpAssetByWWW(path, loadType, std::move(finish));
        });
}

}  // namespace vorn
