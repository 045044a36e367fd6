/*
 * Manages the lifetime of a Lua state and the handling of calls that fail in it. References
 * dropped by C++ holders are queued under a mutex and released later in one batch, and a close
 * requested while scripts run waits until the outermost call has returned. For a failing call,
 * MessageHandler stores the traceback while the stack still exists, then CallFailed logs it with
 * the message and clears it.
 */
#include "engine/lua/LuaCore.h"

#include "engine/log/Debug.h"
#include "engine/lua/LuaBox.h"
#include "engine/lua/LuaFunction.h"

#include <fmt/format.h>

namespace engine::lua_detail {

LuaCore::LuaCore(LuaLimits l) : limits(l) {}

const char* const* LuaCore::InternNames(const std::vector<std::string>& names) {
    if (names.empty()) return nullptr;
    auto list = std::make_unique<const char*[]>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) list[i] = Intern(names[i]);
    // Growing the vector moves the owning pointers, not the arrays, so lists returned earlier stay
    // valid.
    nameLists_.push_back(std::move(list));
    return nameLists_.back().get();
}

LuaCore::~LuaCore() { CloseNow(); }

void LuaCore::QueueRelease(int ref) {
    if (ref == LUA_NOREF || ref == LUA_REFNIL) return;
    std::lock_guard lock(releaseMutex_);
    releases_.push_back(ref);
}

std::size_t LuaCore::ReleaseQueued() {
    std::vector<int> refs;
    {
        std::lock_guard lock(releaseMutex_);
        // Swapping keeps the lock short and lets other threads queue while the references are
        // released. With the state closed the batch is simply dropped, as its registry is gone.
        refs.swap(releases_);
    }
    if (L == nullptr) return 0;
    for (int ref : refs) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    return refs.size();
}

std::size_t LuaCore::PendingReleases() {
    std::lock_guard lock(releaseMutex_);
    return releases_.size();
}

void LuaCore::Close() {
    if (L == nullptr) return;
    if (depth > 0) {
        // Closing under a running script would free the stack it runs on; finish the call first.
        closePending = true;
        // Keeps this object alive until FinishPendingClose, even if its other owners let go
        // meanwhile.
        keepAlive = shared_from_this();
        return;
    }
    CloseNow();
}

void LuaCore::FinishPendingClose() {
    closePending = false;
    auto self = std::move(keepAlive);  // may be the last owner: this object lives until the end of this function
    CloseNow();
}

void LuaCore::CloseNow() {
    lua_State* state = L;
    if (state == nullptr) return;
    // Callbacks called or dropped while the finalizers run see a closed environment.
    L = nullptr;
    lua_close(state);
    // Locked only after lua_close, since a finalizer that reaches QueueRelease takes the same
    // non-recursive mutex. What was queued refers to the closed registry and is discarded.
    std::lock_guard lock(releaseMutex_);
    releases_.clear();
}

int MessageHandler(lua_State* S) {
    const char* msg = lua_tostring(S, 1);
    if (msg == nullptr) {
        if (luaL_callmeta(S, 1, "__tostring") && lua_type(S, -1) == LUA_TSTRING) {
            msg = lua_tostring(S, -1);
        } else {
            msg = lua_pushfstring(S, "(error object is a %s value)", luaL_typename(S, 1));
        }
    }
    // Level 1 leaves this handler out of the traceback.
    luaL_traceback(S, S, nullptr, 1);
    size_t len = 0;
    const char* tb = lua_tolstring(S, -1, &len);
    CoreOf(S).traceback.assign(tb, len);
    lua_pop(S, 1);
    lua_pushstring(S, msg);
    return 1;
}

namespace {

void InstructionHook(lua_State* L, lua_Debug*) {
    LuaCore& core = CoreOf(L);
    // Runs once per 1000 instructions. A limit of 2500 goes to 1500, 500, then -500, so the error
    // comes at the third run, after about 3000 instructions.
    core.budget -= 1000;
    if (core.budget > 0) return;
    // From now on every instruction fails, so a script that catches the error cannot go on looping.
    lua_sethook(L, InstructionHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "instruction limit exceeded");
}

}  // namespace

void ArmInstructionLimit(lua_State* L, LuaCore& core) {
    if (core.limits.instructionsPerCall == 0) return;
    core.budget = static_cast<std::int64_t>(core.limits.instructionsPerCall);
    // Also restores the 1000 step after an earlier call ran out and left the hook firing on every
    // instruction.
    lua_sethook(L, InstructionHook, LUA_MASKCOUNT, 1000);
}

bool CallFailed(lua_State* L, LuaCore& core, int status, const char* what) {
    std::string message = Describe(L, -1);
    lua_pop(L, 1);
    // Lua does not run the message handler for memory errors, so there is usually no traceback to
    // add.
    if (status == LUA_ERRMEM) message = "not enough memory";
    std::string condition = fmt::format("Lua error in {}: {}", what, message);
    if (!core.traceback.empty()) {
        condition += '\n';
        condition += core.traceback;
    }
    Debug::Write(LogType::Error, condition, core.traceback);
    // Otherwise a later failure that skips the handler would be logged with this traceback.
    core.traceback.clear();
    return false;
}

std::string Describe(lua_State* L, int idx) {
    // Switching on the type first means lua_tolstring sees only real strings and never converts a
    // number in place.
    switch (lua_type(L, idx)) {
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return std::string(s, len);
        }
        case LUA_TNUMBER:
            if (lua_isinteger(L, idx)) return std::to_string(lua_tointeger(L, idx));
            return fmt::format("{}", lua_tonumber(L, idx));
        case LUA_TBOOLEAN: return lua_toboolean(L, idx) ? "true" : "false";
        case LUA_TNIL: return "nil";
        default: {
            if (const LuaBox* box = ToBox(L, idx)) return box->cls->name;
            return luaL_typename(L, idx);
        }
    }
}

}  // namespace engine::lua_detail
