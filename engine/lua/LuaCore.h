#pragma once
// The part of a Lua environment that outlives it: callbacks and class metadata keep this alive, so a
// callback dropped or called after the environment is gone finds a null state instead of freed memory.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class LuaEnv;
struct LuaClassInfo;
struct LuaMemberInfo;

// Guards against runaway scripts. Zero means no limit.
struct LuaLimits {
    std::size_t memoryBytes = 0;             // heap ceiling while scripts run
    std::uint64_t instructionsPerCall = 0;   // VM instructions per call from C++ into Lua
};

// A module searcher: module name → chunk bytes, or nothing when this loader does not serve it.
using LuaLoader = std::function<std::optional<std::string>(const std::string& name)>;

namespace lua_detail {

struct OverloadSet;

class LuaCore : public std::enable_shared_from_this<LuaCore> {
public:
    explicit LuaCore(LuaLimits limits);
    ~LuaCore();
    LuaCore(const LuaCore&) = delete;
    LuaCore& operator=(const LuaCore&) = delete;

    lua_State* L = nullptr;  // null once closed
    LuaLimits limits;
    std::size_t allocated = 0;
    bool enforceLimits = false;  // true only while script code runs, see NativeScope
    std::int64_t budget = 0;
    int depth = 0;  // calls from C++ into Lua currently running
    bool closePending = false;
    std::shared_ptr<LuaCore> keepAlive;  // set while a close waits for the running call to return
    std::string traceback;               // filled by the message handler of the failing call
    std::string warning;                 // pieces of a warning being assembled
    int boxCache = LUA_NOREF;            // registry ref: weak table object pointer → its box

    std::vector<LuaLoader> loaders;
    std::map<std::string, lua_CFunction, std::less<>> builtins;
    std::unordered_map<const void*, std::unique_ptr<LuaClassInfo>> classes;
    std::unordered_map<std::type_index, const LuaClassInfo*> classesByType;  // polymorphic classes
    std::vector<std::unique_ptr<OverloadSet>> overloadSets;
    std::map<std::pair<const void*, std::string>, OverloadSet*> overloadIndex;  // (table, key) → set
    std::vector<LuaMemberInfo> globalInfo;  // global functions and enums, for docs/lua-api.md

    // Names used in error messages of bound functions; stable for the life of the core.
    const char* Intern(std::string_view name) { return names_.emplace(name).first->c_str(); }
    // Argument names of bound functions, as the error messages show them; stable like Intern.
    const char* const* InternNames(const std::vector<std::string>& names);

    // Registry references whose last C++ holder is gone; released by ReleaseQueued.
    void QueueRelease(int ref);
    std::size_t ReleaseQueued();
    std::size_t PendingReleases();

    // Closes the state now, or at the end of the running call when scripts are on the stack.
    void Close();
    // Called by every entry point from C++ after it has cleaned its stack.
    void FinishCall() {
        if (depth == 0 && closePending) FinishPendingClose();
    }

private:
    void FinishPendingClose();
    void CloseNow();
    std::set<std::string, std::less<>> names_;
    std::vector<std::unique_ptr<const char*[]>> nameLists_;
    std::mutex releaseMutex_;  // callbacks may be dropped on another thread
    std::vector<int> releases_;
};

inline LuaCore& CoreOf(lua_State* L) { return **static_cast<LuaCore**>(lua_getextraspace(L)); }

// Native code converting values or running C++ may allocate past the memory limit: a failed
// allocation there would unwind through C++ frames. The overshoot is bounded by what one call pushes.
class NativeScope {
public:
    explicit NativeScope(lua_State* L) : core_(CoreOf(L)), saved_(core_.enforceLimits) { core_.enforceLimits = false; }
    ~NativeScope() { core_.enforceLimits = saved_; }
    NativeScope(const NativeScope&) = delete;
    NativeScope& operator=(const NativeScope&) = delete;

private:
    LuaCore& core_;
    bool saved_;
};

// The message handler of every call from C++: records the traceback of the failing call.
int MessageHandler(lua_State* L);
// Pushes the message handler; returns its stack index.
inline int PushMessageHandler(lua_State* L) {
    lua_pushcfunction(L, MessageHandler);
    return lua_gettop(L);
}
// lua_pcall of the function below `nargs` arguments with the handler at `handler`. On failure the
// error and its traceback go to the engine log, the error value is popped and false is returned.
// Kept inline: it runs for every frame callback.
void ArmInstructionLimit(lua_State* L, LuaCore& core);
bool CallFailed(lua_State* L, LuaCore& core, int status, const char* what);
inline bool CallProtected(lua_State* L, int handler, int nargs, int nresults, const char* what) {
    LuaCore& core = CoreOf(L);
    if (core.depth == 0 && core.limits.instructionsPerCall != 0) ArmInstructionLimit(L, core);
    const bool savedEnforce = core.enforceLimits;
    core.enforceLimits = true;
    ++core.depth;
    const int status = lua_pcall(L, nargs, nresults, handler);
    --core.depth;
    core.enforceLimits = savedEnforce;
    if (status == LUA_OK) [[likely]]
        return true;
    return CallFailed(L, core, status, what);
}

// Text of any Lua value for messages (uses __tostring and __name), without raising.
std::string Describe(lua_State* L, int idx);

}  // namespace lua_detail
}  // namespace engine
