// LuaCallCSharpUtil for the scripts. Load callbacks receive (asset, path): the asset as its own class
// (TextAsset, Texture2D ...) or nil, the path or nil when there is none (the end of LoadMultAssets).
// Out parameters become extra results: `hit, info = Raycast(ray)`, `hit, y = Raycast(ox, oy, oz, dx, dy, dz,
// maxDistance, layerMask)`. AddMissingComponent takes the component type as its class or its name.
// CallSpecialAndroidFunc takes a list of booleans, numbers and strings; WXShareAppMessage a table with the
// fields title, imageUrl, imageUrlId and query (each a string or absent), or nil.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/LuaCallCSharpUtil.h"
#include "shell/host/binding/ComponentTypeArg.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/host/binding/RaycastResultLua.h"

namespace engine {

// A value for the Java bridge: boolean, integer (32 bits when it fits), other number, string, or nil.
template <>
struct LuaType<JavaValue> {
    // Scores how well a Lua value fits: 2 for a usable type, 0 for none. An explicit nil is
    // accepted, but an index with no value at all (LUA_TNONE) is refused, as are tables and
    // functions.
    static int Match(lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        return t == LUA_TBOOLEAN || t == LUA_TNUMBER || t == LUA_TSTRING || t == LUA_TNIL ? 2 : 0;
    }
    // Branches on the actual Lua type and not on what Lua could convert, so the string "5" stays a
    // string and does not turn into a number.
    static JavaValue Get(lua_State* L, int idx) {
        switch (lua_type(L, idx)) {
            case LUA_TBOOLEAN: return lua_toboolean(L, idx) != 0;
            case LUA_TNUMBER:
                // Lua keeps integers and floats apart: 3 takes this branch, while 3.0 falls
                // through and is passed on as a double.
                if (lua_isinteger(L, idx)) {
                    const lua_Integer i = lua_tointeger(L, idx);
                    // The width follows the value: 2147483647 goes out as 32 bits, 2147483648 as
                    // 64 bits. The same script variable can therefore reach the bridge as either
                    // type.
                    if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<std::int32_t>(i);
                    return static_cast<std::int64_t>(i);
                }
                return static_cast<double>(lua_tonumber(L, idx));
            case LUA_TSTRING: {
                std::size_t n = 0;
                const char* s = lua_tolstring(L, idx, &n);
                // Copies by length, so zero bytes inside the string survive and the result does
                // not depend on memory owned by Lua.
                return std::string(s, n);
            }
            // nil ends here as the empty alternative, and so would any type that Match refuses.
            default: return std::monostate{};
        }
    }
    static std::string Name(lua_State*) { return "boolean, number or string"; }
};

// The share option: a table whose string fields are read without metamethods.
template <>
struct LuaType<vorn::LuaCallCSharpUtil::ShareOption> {
    // The order must match the out array in Get, which pairs names and members by position.
    static constexpr const char* kFields[] = {"title", "imageUrl", "imageUrlId", "query"};
    // Accepts a table only if each of the four fields is absent or a real string. With imageUrlId
    // = 5 the whole table is refused, since a number is not converted. Other keys in the table are
    // ignored.
    static int Match(lua_State* L, int idx) {
        // One free slot is enough, because lua_rawget replaces the pushed key with the value it
        // finds.
        if (lua_type(L, idx) != LUA_TTABLE || !lua_checkstack(L, 1)) return 0;
        for (const char* f : kFields) {
            lua_pushstring(L, f);
            // The pushed key shifts relative indices by one, so a table at -1 is now at -2.
            // Positive indices stay as they are.
            const int t = lua_rawget(L, idx < 0 ? idx - 1 : idx);
            // Popped before the test, so the early return leaves the stack as it was and the next
            // round can use idx again.
            lua_pop(L, 1);
            if (t != LUA_TNIL && t != LUA_TSTRING) return 0;
        }
        return 2;
    }
    static vorn::LuaCallCSharpUtil::ShareOption Get(lua_State* L, int idx) {
        // Made absolute once, so the pushes in the loop cannot shift it: with three values on the
        // stack, -1 becomes 3.
        idx = lua_absindex(L, idx);
        vorn::LuaCallCSharpUtil::ShareOption o;
        // Position i here belongs to kFields[i]. A new field needs an entry in both arrays and a
        // higher loop bound.
        std::string* out[] = {&o.title, &o.imageUrl, &o.imageUrlId, &o.query};
        for (int i = 0; i < 4; ++i) {
            lua_pushstring(L, kFields[i]);
            // A field that is not a string is skipped, which leaves its member as the default
            // ShareOption has it.
            if (lua_rawget(L, idx) == LUA_TSTRING) {
                std::size_t n = 0;
                const char* s = lua_tolstring(L, -1, &n);
                // The copy has to happen before the pop below, since the pointer is only
                // guaranteed while the string is on the stack.
                out[i]->assign(s, n);
            }
            // Runs whether or not a string was found, because lua_rawget pushes a value in both
            // cases, nil included.
            lua_pop(L, 1);
        }
        return o;
    }
    static std::string Name(lua_State*) { return "share option table"; }
};

}  // namespace engine

namespace vorn {
namespace {

using ScriptLoadFinish = engine::LuaCallback<void(engine::Object* asset, std::optional<std::string> path)>;

// Turns a script function into the callback type the C++ loaders take. The returned callback owns
// the script function, so it stays available for as long as the loader keeps the callback.
LoadAssetFinish FromScript(ScriptLoadFinish callback) {
    // No script function gives an empty callback, not a wrapper around nothing, so a loader can
    // still see that nobody is waiting.
    if (!callback.Bound()) return {};
    return [callback = std::move(callback)](LoadedObject asset, const std::string& path) {
        // An empty string counts as true in Lua, so it is passed as nil to let a script test the
        // path with a plain if.
        callback(asset.get(), path.empty() ? std::nullopt : std::optional<std::string>(path));
    };
}

}  // namespace

// Functions whose arguments and results need no adapting are bound directly. Those taking a load
// callback go through lambdas that call FromScript, and those with out parameters through lambdas
// that return a tuple. Raycast and SetLayer are each bound twice, and the arguments of the call
// decide between the two forms.
void BindLuaCallCSharpUtil(engine::LuaEnv& env) {
    using U = LuaCallCSharpUtil;
    using Paths = std::optional<std::vector<std::string>>;
    engine::LuaClass<U>(env, "LuaCallCSharpUtil")
        .Static("LoadMultAssets",
                [](const Paths& paths, ScriptLoadFinish backAction, int sourceType, bool returnBackPer, bool logTime) {
                    // The list is optional, so a missing list reaches the loader as such and stays
                    // distinct from an empty one.
                    U::LoadMultAssets(paths, FromScript(std::move(backAction)), sourceType, returnBackPer, logTime);
                })
        .Static("LoadAsset", [](const std::string& path, ScriptLoadFinish backAction,
                                int type) { U::LoadAsset(path, FromScript(std::move(backAction)), type); })
        .Static("InitProgressPaths", &U::InitProgressPaths, engine::LuaArgs("paths", "type"))
        .Static("GetCurrProgress", &U::GetCurrProgress)
        .Static("ContainAsset", &U::ContainAsset, engine::LuaArgs("path"))
        .Static("HaveAsset", &U::HaveAsset, engine::LuaArgs("path", "checkType"))
        .Static("GetBankPath", &U::GetBankPath, engine::LuaArgs("path", "callback"))
        .Static("ResetInitPack", &U::ResetInitPack)
        .Static("LoadHttpAsset", [](const std::string& path, int loadType,
                                    ScriptLoadFinish callback) { U::LoadHttpAsset(path, loadType, FromScript(std::move(callback))); })
        .Static("LoadHttpAssetNotLog",
                [](const std::string& path, int loadType, ScriptLoadFinish callback) {
                    // The callback comes last here, after loadType, whereas LoadAsset takes it
                    // second, before type.
                    U::LoadHttpAssetNotLog(path, loadType, FromScript(std::move(callback)));
                })
        .Static("RemoveAsset", &U::RemoveAsset, engine::LuaArgs("path"))
        .Static("UnloadAsset", &U::UnloadAsset, engine::LuaArgs("path"))
        .Static("UnloadAsset1", &U::UnloadAsset1, engine::LuaArgs("path"))
        .Static("VornPost", &U::VornPost, engine::LuaArgs("url", "form", "callback"))
        .Static("GetGO", &U::GetGO, engine::LuaArgs("path"))
        .Static("GetTexture2D", &U::GetTexture2D, engine::LuaArgs("path", "showError"))
        .Static("GetTexture", &U::GetTexture, engine::LuaArgs("path"))
        .Static("GetMaterial", &U::GetMaterial, engine::LuaArgs("path"))
        .Static("CurrDownNum", &U::CurrDownNum)
        .Static("WriteOutText", &U::WriteOutText, engine::LuaArgs("path", "text"))
        .Static("PreloadAtlas", [](const std::string& atlasName,
                                   ScriptLoadFinish backAction) { U::PreloadAtlas(atlasName, FromScript(std::move(backAction))); })
        .Static("GetRectTransform", &U::GetRectTransform, engine::LuaArgs("gameObject"))
        .Static("Raycast",
                [](const engine::Ray& ray) {
                    engine::RaycastHit hit;
                    const bool found = U::Raycast(ray, hit);
                    // The hit record is returned on a miss too, so scripts must check the first
                    // result before using it.
                    return std::tuple<bool, engine::RaycastHit>(found, hit);
                },
                engine::LuaArgs("ray"))
        .Static("Raycast",
                [](float ox, float oy, float oz, float dx, float dy, float dz, float maxDistance, int layerMask) {
                    // Starts at 0 so that a miss which writes nothing still returns a defined
                    // height.
                    float hitY = 0;
                    // hitY sits between dz and maxDistance in the C++ call but is no script
                    // argument: scripts pass eight values, C++ takes nine.
                    const bool found = U::Raycast(ox, oy, oz, dx, dy, dz, hitY, maxDistance, layerMask);
                    return std::tuple<bool, float>(found, hitY);
                },
                engine::LuaArgs("ox", "oy", "oz", "dx", "dy", "dz", "maxDistance", "layerMask"))
        .Static("GetValue", &U::GetValue, engine::LuaArgs("list", "index"))
        .Static("SetLayer", [](engine::GameObject* go, int layer) { U::SetLayer(go, layer); }, engine::LuaArgs("gameObject", "layer"))
        .Static("SetLayer", [](engine::Transform* t, int layer) { U::SetLayer(t, layer); }, engine::LuaArgs("transform", "layer"))
        .Static("GetCurrToggle", &U::GetCurrToggle, engine::LuaArgs("toggleGroup"))
        .Static("UIRaycastAll", &U::UIRaycastAll)
        .Static("AddMissingComponent",
                [](engine::GameObject* go, const ComponentTypeArg& type) { return U::AddMissingComponent(go, type.name); },
                engine::LuaArgs("gameObject", "type"))
        .Static("Texture2DEncodeToJPG", &U::Texture2DEncodeToJPG, engine::LuaArgs("texture"))
        .Static("Texture2DEncodeToPNG", &U::Texture2DEncodeToPNG, engine::LuaArgs("texture"))
        .Static("WriteOutTextNew", &U::WriteOutTextNew, engine::LuaArgs("path", "text"))
        .Static("WriteFileSync", &U::WriteFileSync, engine::LuaArgs("filePath", "content"))
        .Static("ReadFileSync", &U::ReadFileSync, engine::LuaArgs("filePath"))
        .Static("ExitApp", &U::ExitApp)
        .Static("CallAndroidFunc", &U::CallAndroidFunc, engine::LuaArgs("funcParam"))
        .Static("CallSpecialAndroidFunc", &U::CallSpecialAndroidFunc, engine::LuaArgs("funcName", "funcParam"))
        .Static("WXShareAppMessage", &U::WXShareAppMessage, engine::LuaArgs("option"));
}

}  // namespace vorn
