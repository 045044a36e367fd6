#pragma once
// The native Lua module "astar": the walk grid and path finder for scripts. Written against the plain
// Lua 5.4 C API so that it serves both as a built-in module of the Lua host and as astar.so for a stock
// lua5.4 interpreter.
struct lua_State;

extern "C" int luaopen_astar(lua_State* L);
