/*
 * Reports why a Lua callback could not run or gave an unusable result, through the engine log.
 */
#include "engine/lua/LuaCallback.h"

#include "engine/log/Debug.h"

#include <fmt/format.h>

namespace engine::lua_detail {

lua_State* RefuseCallback(const LuaRef* ref, bool stackFull) {
    // A null `ref` must be handled first, because the other two messages read its name.
    if (ref == nullptr) Debug::LogWarning("Lua callback called while not bound to a function; nothing done");
    else if (stackFull) Debug::LogError(fmt::format("Lua callback '{}' not called: Lua stack overflow", ref->Name()));
    else Debug::LogWarning(fmt::format("Lua callback '{}' called after its Lua environment was disposed; nothing done", ref->Name()));
    return nullptr;
}

// Call it from inside a catch block, where std::current_exception() is set. Formatting can throw
// too, and that must not leave a noexcept function.
void LogCallbackPushFailure(const LuaRef* ref) noexcept {
    try {
        Debug::LogError(fmt::format("Lua callback '{}' not called: {}", ref->Name(),
                                    DescribeException(std::current_exception())));
    } catch (...) {
    }
}

// Reads the result at the stack top, so call it before EndCallback() pops it.
void LogCallbackResultMismatch(const LuaRef* ref, lua_State* L, const std::string& expected) noexcept {
    try {
        Debug::LogWarning(fmt::format("Lua callback '{}' returned {} where {} was expected", ref->Name(),
                                      luaL_typename(L, -1), expected));
    } catch (...) {
    }
}

}  // namespace engine::lua_detail
