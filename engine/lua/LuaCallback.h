#pragma once
// A Lua function as a typed C++ callback. Copies share one registry reference; the reference is
// released at the environment's next Tick after the last copy is gone. Calling a callback whose
// environment was disposed, or an empty one, does nothing but log; a Lua error inside the call is
// logged with its traceback and the call returns a default value.
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

namespace lua_detail {
// Values whose push cannot throw (numbers, booleans, strings, byte spans).
template <class A>
inline constexpr bool kPlainPush = std::is_arithmetic_v<std::remove_cvref_t<A>> || std::is_enum_v<std::remove_cvref_t<A>> ||
                                   std::is_same_v<std::remove_cvref_t<A>, std::string> ||
                                   std::is_same_v<std::remove_cvref_t<A>, std::string_view> ||
                                   std::is_same_v<std::remove_cvref_t<A>, std::span<const std::uint8_t>>;
// Logs why a callback cannot be called; returns null.
lua_State* RefuseCallback(const LuaRef* ref, bool stackFull);
// Pushes the message handler and the function; null (and a log line) when the call cannot happen.
inline lua_State* BeginCallback(const LuaRef* ref, int extraSlots) {
    lua_State* L = ref != nullptr ? ref->State() : nullptr;
    if (L == nullptr) [[unlikely]]
        return RefuseCallback(ref, false);
    if (!lua_checkstack(L, extraSlots + 3)) [[unlikely]]
        return RefuseCallback(ref, true);
    lua_pushcfunction(L, MessageHandler);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref->Id());
    return L;
}
// Pops the `count` values the call left (handler included) and lets a close requested during the
// call happen.
inline void EndCallback(lua_State* L, int count) {
    lua_pop(L, count);
    CoreOf(L).FinishCall();
}
void LogCallbackPushFailure(const LuaRef* ref) noexcept;
void LogCallbackResultMismatch(const LuaRef* ref, lua_State* L, const std::string& expected) noexcept;
}  // namespace lua_detail

template <class Sig>
class LuaCallback;

template <class R, class... A>
class LuaCallback<R(A...)> {
public:
    using Result = R;
    LuaCallback() = default;
    explicit LuaCallback(std::shared_ptr<LuaRef> ref) : ref_(std::move(ref)) {}

    // Bound to a function whose environment is still alive.
    explicit operator bool() const { return ref_ && ref_->State() != nullptr; }
    bool Bound() const { return ref_ != nullptr; }
    void Reset() { ref_.reset(); }
    const std::shared_ptr<LuaRef>& Ref() const { return ref_; }

    R operator()(A... args) const {
        constexpr int kArgs = static_cast<int>(sizeof...(A));
        lua_State* L = lua_detail::BeginCallback(ref_.get(), kArgs);
        if (L == nullptr) return Fallback();
        if constexpr ((lua_detail::kPlainPush<A> && ...)) {
            (LuaPushValue(L, static_cast<A&&>(args)), ...);
        } else {
            const int base = lua_gettop(L) - 2;  // below the handler and the function
            try {
                (LuaPushValue(L, static_cast<A&&>(args)), ...);
            } catch (...) {
                lua_detail::LogCallbackPushFailure(ref_.get());
                lua_settop(L, base);
                lua_detail::EndCallback(L, 0);
                return Fallback();
            }
        }
        constexpr int kResults = std::is_void_v<R> ? 0 : 1;
        // The handler sits below the function and its arguments.
        const bool ok = lua_detail::CallProtected(L, -(kArgs + 2), kArgs, kResults, ref_->Name());
        if constexpr (std::is_void_v<R>) {
            lua_detail::EndCallback(L, 1);
        } else {
            using D = std::remove_cvref_t<R>;
            D result = Fallback();
            if (ok) {
                if (LuaType<D>::Match(L, -1) > 0) result = lua_detail::GetValue<D>(L, -1);
                else lua_detail::LogCallbackResultMismatch(ref_.get(), L, LuaType<D>::Name(L));
            }
            lua_detail::EndCallback(L, ok ? 2 : 1);
            return result;
        }
    }

private:
    static std::remove_cvref_t<R> Fallback() {
        if constexpr (!std::is_void_v<R>) return std::remove_cvref_t<R>{};
    }
    std::shared_ptr<LuaRef> ref_;
};

// Lua functions given to C++ as callbacks; nil is an empty callback.
template <class R, class... A>
struct LuaType<LuaCallback<R(A...)>> {
    static int Match(lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        if (t == LUA_TFUNCTION) return 2;
        if (t <= LUA_TNIL) return 1;
        if (luaL_getmetafield(L, idx, "__call") != LUA_TNIL) {
            lua_pop(L, 1);
            return 1;
        }
        return 0;
    }
    static LuaCallback<R(A...)> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        return LuaCallback<R(A...)>(LuaRef::Make(L, idx));
    }
    static void Push(lua_State* L, const LuaCallback<R(A...)>& cb) {
        if (cb.Ref()) cb.Ref()->Push(L);
        else lua_pushnil(L);
    }
    static std::string Name(lua_State*) { return "function"; }
};

// std::function parameters take Lua functions too; std::function values reach Lua as functions.
template <class R, class... A>
struct LuaType<std::function<R(A...)>> {
    static int Match(lua_State* L, int idx) { return LuaType<LuaCallback<R(A...)>>::Match(L, idx); }
    static std::function<R(A...)> Get(lua_State* L, int idx) {
        auto cb = LuaType<LuaCallback<R(A...)>>::Get(L, idx);
        if (!cb.Bound()) return {};
        return cb;
    }
    static void Push(lua_State* L, const std::function<R(A...)>& f) {
        if (f) lua_detail::PushFunction(L, f, "function");
        else lua_pushnil(L);
    }
    static std::string Name(lua_State*) { return "function"; }
};

}  // namespace engine
