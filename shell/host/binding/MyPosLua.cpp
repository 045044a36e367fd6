// MyPos for the scripts: its one field. Scripts reach the component through the engine's object API.
#include "engine/lua/LuaClass.h"
#include "shell/host/MyPos.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {

void BindMyPos(engine::LuaEnv& env) { engine::LuaClass<MyPos>(env, "MyPos").Base<engine::Behaviour>().Field("distance", &MyPos::distance); }

}  // namespace vorn
