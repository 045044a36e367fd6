#pragma once
// A component type as scripts name it: the registered name ("Image") or the bound class table (Image).
// Both are looked up in the component registry, so shell components work the same as the engine's.
#include <string>

#include "engine/lua/LuaStack.h"

namespace vorn {

struct ComponentTypeArg {
    std::string name;
};

}  // namespace vorn

namespace engine {

template <>
struct LuaType<vorn::ComponentTypeArg> {
    static int Match(lua_State* L, int idx);
    static vorn::ComponentTypeArg Get(lua_State* L, int idx);
    static std::string Name(lua_State*) { return "component type (class or name)"; }
};

}  // namespace engine
