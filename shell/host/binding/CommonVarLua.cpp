// CommonVar for the scripts: the shutdown switch, so scripts can tell the quit notice from a normal call.
#include "engine/lua/LuaClass.h"
#include "shell/common/CommonVar.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {

void BindCommonVar(engine::LuaEnv& env) {
    engine::LuaClass<CommonVar>(env, "CommonVar").StaticField("IsQuitApp", &CommonVar::IsQuitApp);
}

}  // namespace vorn
