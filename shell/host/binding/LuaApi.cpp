#include "shell/host/binding/LuaApi.h"

#include <vector>

namespace vorn {
namespace {

std::vector<void (*)(engine::LuaEnv&)>& LayerBindings() {
    static std::vector<void (*)(engine::LuaEnv&)> bindings;
    return bindings;
}

}  // namespace

void AddLuaApiBinding(void (*bind)(engine::LuaEnv& env)) { LayerBindings().push_back(bind); }

void BindLuaApi(engine::LuaEnv& env) {
    // Engine types first: shell classes name them as bases.
    BindEngineAssets(env);
    BindEngineMath(env);
    BindEngineScene(env);  // after BindEngineAssets: scene objects derive from Object
    BindEngineUI(env);
    BindEnginePhysics(env);
    BindLog(env);
    BindCommonVar(env);
    BindGameDefine(env);
    BindZephSDK(env);
    BindMyPos(env);
    BindCommonUtil(env);
    BindEngineWeb(env);
    BindNet(env);
    BindLuaCallCSharpUtil(env);
    BindHotUpdate(env);  // after BindLuaCallCSharpUtil: adds to its class
    BindAnimation(env);  // after BindEngineAssets: its classes derive from Object
    BindMotionText(env);
    BindTextDecorations(env);
    BindShellUI(env);
    BindFmodUtil(env);
    BindMiniGameHost(env);  // after BindLuaCallCSharpUtil: adds to its class
    BindEngineRender(env);
    BindEffects(env);
    BindMapObjects(env);
    for (auto bind : LayerBindings()) bind(env);
}

}  // namespace vorn
