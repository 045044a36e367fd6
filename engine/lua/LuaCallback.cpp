#include "engine/lua/LuaCallback.h"

#include "engine/log/Debug.h"

#include <fmt/format.h>

namespace engine::lua_detail {

lua_State* BeginCallback(const LuaRef* ref, int extraSlots, int& base) {
    if (ref == nullptr) {
        Debug::LogWarning("Lua callback called while not bound to a function; nothing done");
        return nullptr;
    }
    lua_State* L = ref->State();
    if (L == nullptr) {
        Debug::LogWarning(fmt::format("Lua callback '{}' called after its Lua environment was disposed; nothing done", ref->Name()));
        return nullptr;
    }
    if (!lua_checkstack(L, extraSlots + 3)) {
        Debug::LogError(fmt::format("Lua callback '{}' not called: Lua stack overflow", ref->Name()));
        return nullptr;
    }
    base = lua_gettop(L);
    PushMessageHandler(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref->Id());
    return L;
}

void EndCallback(lua_State* L, int base) {
    lua_settop(L, base);
    CoreOf(L).FinishCall();
}

void LogCallbackPushFailure(const LuaRef* ref) noexcept {
    try {
        Debug::LogError(fmt::format("Lua callback '{}' not called: {}", ref->Name(),
                                    DescribeException(std::current_exception())));
    } catch (...) {
    }
}

void LogCallbackResultMismatch(const LuaRef* ref, lua_State* L, const std::string& expected) noexcept {
    try {
        Debug::LogWarning(fmt::format("Lua callback '{}' returned {} where {} was expected", ref->Name(),
                                      luaL_typename(L, -1), expected));
    } catch (...) {
    }
}

}  // namespace engine::lua_detail
