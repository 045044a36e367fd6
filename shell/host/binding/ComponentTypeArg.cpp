#include "shell/host/binding/ComponentTypeArg.h"

#include "engine/lua/LuaBox.h"
#include "engine/lua/LuaCore.h"

namespace engine {

namespace {

// The bound class whose class table is at idx, or null.
const LuaClassInfo* ClassOfTable(lua_State* L, int idx) {
    const void* table = lua_topointer(L, idx);
    for (const auto& [key, cls] : lua_detail::CoreOf(L).classes) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
        const bool same = lua_topointer(L, -1) == table;
        lua_pop(L, 1);
        if (same) return cls.get();
    }
    return nullptr;
}

}  // namespace

int LuaType<vorn::ComponentTypeArg>::Match(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) return 2;
    return lua_type(L, idx) == LUA_TTABLE && ClassOfTable(L, idx) != nullptr ? 2 : 0;
}

vorn::ComponentTypeArg LuaType<vorn::ComponentTypeArg>::Get(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) return {lua_tostring(L, idx)};
    const LuaClassInfo* cls = ClassOfTable(L, idx);
    if (cls == nullptr) return {};
    // Dotted names (ZephSDK.ZephParam) are not components; the registry knows plain names.
    return {cls->name.substr(cls->name.rfind('.') + 1)};
}

}  // namespace engine
