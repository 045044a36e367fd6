/*
 * Recognises the userdata that hold C++ objects, casts their pointers along the registered base
 * classes and finds classes by key or dynamic type. A weak per-environment cache maps an object's
 * address to its box, so an object pushed again can reuse it: PushCachedBox() looks there and
 * CacheBox() fills it.
 */
#include "engine/lua/LuaBox.h"

#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaStack.h"

#include <stdexcept>
#include <string>

namespace engine {

// Searches bases depth first, in the order they were added. Each step converts the pointer with
// `up`, since a base may lie at another offset: for bases A and B with target B, A is skipped and
// B's link adjusts `p`.
void* LuaClassInfo::CastTo(void* p, const void* target) const {
    if (key == target) return p;
    for (const auto& link : bases)
        if (link.base->DerivesFrom(target)) return link.base->CastTo(link.up(p), target);
    return nullptr;
}

bool LuaClassInfo::DerivesFrom(const void* target) const {
    if (key == target) return true;
    for (const auto& link : bases)
        if (link.base->DerivesFrom(target)) return true;
    return false;
}

namespace lua_detail {

bool Closing(lua_State* L) { return CoreOf(L).L == nullptr; }

void ThrowClosing() { throw std::runtime_error("the Lua environment is closing"); }

namespace {

void PushBoxCache(lua_State* L) {
    LuaCore& core = CoreOf(L);
    if (core.boxCache == LUA_NOREF) {
        lua_newtable(L);
        // Weak values: the cache alone does not keep a box from being collected.
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        // luaL_ref pops what it stores, so a copy is registered and the table stays on the stack
        // for the caller.
        lua_pushvalue(L, -1);
        core.boxCache = luaL_ref(L, LUA_REGISTRYINDEX);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.boxCache);
}

}  // namespace

bool PushCachedBox(lua_State* L, const LuaClassInfo& cls, void* p) {
    PushBoxCache(L);
    if (lua_rawgetp(L, -1, p) == LUA_TUSERDATA) {
        LuaBox* box = ToBox(L, -1);
        // A destroyed object's address may be reused by a new one: the old box no longer resolves.
        if (box != nullptr && box->cls == &cls && box->Get() == p) {
            lua_remove(L, -2);
            return true;
        }
    }
    // lua_rawgetp pushes a value even on a miss (nil), so both it and the cache table must go.
    lua_pop(L, 2);
    return false;
}

void CacheBox(lua_State* L, void* p) {
    PushBoxCache(L);
    // The box is now below the cache table; its copy is consumed by the store, which replaces any
    // older entry for this address.
    lua_pushvalue(L, -2);
    lua_rawsetp(L, -2, p);
    lua_pop(L, 1);
}

LuaBox* ToBox(lua_State* L, int idx) {
    auto* box = static_cast<LuaBox*>(lua_touserdata(L, idx));
    // lua_rawlen is 0 for light userdata, so only full userdata large enough for a box get this far.
    if (box == nullptr || lua_rawlen(L, idx) < sizeof(LuaBox)) return nullptr;
    return box->magic == kBoxMagic ? box : nullptr;
}

const LuaClassInfo* FindClass(lua_State* L, const void* key) {
    auto& classes = CoreOf(L).classes;
    auto it = classes.find(key);
    return it == classes.end() ? nullptr : it->second.get();
}

const LuaClassInfo* FindClassByType(lua_State* L, const std::type_info& type) {
    auto& classes = CoreOf(L).classesByType;
    auto it = classes.find(std::type_index(type));
    return it == classes.end() ? nullptr : it->second;
}

}  // namespace lua_detail
}  // namespace engine

namespace engine::lua_detail {

void ThrowUnregistered(const char* what) {
    throw std::logic_error(std::string("type not bound to Lua: ") + what);
}

}  // namespace engine::lua_detail
