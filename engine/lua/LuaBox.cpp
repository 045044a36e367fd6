#include "engine/lua/LuaBox.h"

#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaStack.h"

#include <stdexcept>
#include <string>

namespace engine {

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

LuaBox* ToBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
    if (lua_rawlen(L, idx) < sizeof(LuaBox)) return nullptr;
    auto* box = static_cast<LuaBox*>(lua_touserdata(L, idx));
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
