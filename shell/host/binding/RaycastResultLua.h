#pragma once
// A UI raycast result reaches the scripts as a table made when the result is handed over: gameObject and
// graphic become weak handles then, so a result kept after its object died reads as destroyed instead of
// holding the raw pointers of the C++ record. Include this wherever a RaycastResult is pushed to Lua.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaStack.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <>
struct LuaType<RaycastResult> {
    static int Match(lua_State*, int) { return 0; }  // results only go to Lua
    static void Push(lua_State* L, const RaycastResult& r) {
        lua_createtable(L, 0, 7);
        LuaPushValue(L, r.gameObject);
        lua_setfield(L, -2, "gameObject");
        LuaPushValue(L, r.graphic);
        lua_setfield(L, -2, "graphic");
        lua_pushnumber(L, r.distance);
        lua_setfield(L, -2, "distance");
        lua_pushinteger(L, r.index);
        lua_setfield(L, -2, "index");
        lua_pushinteger(L, r.depth);
        lua_setfield(L, -2, "depth");
        lua_pushinteger(L, r.sortingOrder);
        lua_setfield(L, -2, "sortingOrder");
        LuaPushValue(L, r.screenPosition);
        lua_setfield(L, -2, "screenPosition");
    }
    static std::string Name(lua_State*) {
        return "RaycastResult table (gameObject, graphic, distance, index, depth, sortingOrder, screenPosition)";
    }
};

}  // namespace engine
