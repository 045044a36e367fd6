#pragma once
// The reference part of docs/lua-api.md, written from what the bindings of an environment declared:
// every class with its bases, constructors, methods, properties, statics, operators and enums, and the
// global functions and enums, with argument and result types.
#include <lua.hpp>

#include <string>

namespace engine {

// Markdown, classes in name order, members in binding order.
std::string LuaReference(lua_State* L);

}  // namespace engine
