/*
 * Keeps a Lua value alive through a registry reference that also holds its core.
 */
#include "engine/lua/LuaRef.h"

namespace engine {

std::shared_ptr<LuaRef> LuaRef::Make(lua_State* L, int idx, std::string_view name) {
    lua_detail::LuaCore& core = lua_detail::CoreOf(L);
    lua_pushvalue(L, idx);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return std::make_shared<LuaRef>(core.shared_from_this(), ref, core.Intern(name));
}

void LuaRef::Push(lua_State* L) const {
    // A reference number means nothing in another or a closed state, so nil is pushed.
    if (core_->L != nullptr && &lua_detail::CoreOf(L) == core_.get()) lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else lua_pushnil(L);
}

}  // namespace engine
