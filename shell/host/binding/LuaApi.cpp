#include "shell/host/binding/LuaApi.h"

namespace vorn {

void BindLuaApi(engine::LuaEnv& env) {
    BindLog(env);
    BindCommonVar(env);
    BindGameDefine(env);
    BindZephSDK(env);
    BindMyPos(env);
    BindCommonUtil(env);
    BindEngineAssets(env);
    BindEngineWeb(env);
    BindNet(env);
    BindLuaCallCSharpUtil(env);
    BindHotUpdate(env);  // after BindLuaCallCSharpUtil: adds to its class
    BindAnimation(env);  // after BindEngineAssets: its classes derive from Object
    BindMotionText(env);
    BindTextDecorations(env);
    BindFmodUtil(env);
}

}  // namespace vorn
