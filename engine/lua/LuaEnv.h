#pragma once
// A Lua 5.4 state with the standard libraries, module loaders, built-in native modules, typed access
// to globals and the periodic maintenance the host runs (LuaEnv::Tick).
#include "engine/lua/LuaBox.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaStack.h"

#include <lua.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class LuaEnv {
public:
    explicit LuaEnv(LuaLimits limits = {});
    ~LuaEnv();  // disposes
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    // The state; null after Dispose.
    lua_State* L() const { return core_->L; }
    bool Disposed() const { return core_->L == nullptr; }

    // A module searcher asked by `require` before the standard searchers (after the built-ins), in
    // the order added. The chunk it returns is loaded under the module's name.
    void AddLoader(LuaLoader loader);
    // A native module: `require(name)` runs `opener` (a luaopen_* function) once.
    void AddBuildin(std::string name, lua_CFunction opener);

    // Runs a chunk. A syntax or runtime error is written to the engine log with its traceback; the
    // result says whether the chunk ran to its end.
    bool DoString(std::string_view chunk, std::string_view chunkName = "chunk");

    // A global function as a typed callback; empty when the global is not callable.
    template <class Sig>
    LuaCallback<Sig> GetCallback(std::string_view name) {
        lua_State* L = core_->L;
        if (L == nullptr) return {};
        PushGlobal(name);
        LuaCallback<Sig> cb;
        if (LuaType<LuaCallback<Sig>>::Match(L, -1) > 0 && !lua_isnil(L, -1))
            cb = LuaCallback<Sig>(LuaRef::Make(L, -1, name));
        lua_pop(L, 1);
        return cb;
    }

    // A global converted to T; nothing when absent or of another type.
    template <class T>
    std::optional<T> GetGlobal(std::string_view name) {
        lua_State* L = core_->L;
        if (L == nullptr) return std::nullopt;
        PushGlobal(name);
        std::optional<T> out;
        if (!lua_isnil(L, -1) && LuaType<T>::Match(L, -1) > 0) out = lua_detail::GetValue<T>(L, -1);
        lua_pop(L, 1);
        return out;
    }

    template <class T>
    void SetGlobal(std::string_view name, T&& value) {
        lua_State* L = core_->L;
        if (L == nullptr) return;
        LuaPushValue(L, std::forward<T>(value));
        PopToGlobal(name);
    }

    // Binds a C++ function as a global Lua function.
    template <class F>
    void SetFunction(std::string_view name, F f) {
        lua_State* L = core_->L;
        if (L == nullptr) return;
        core_->globalInfo.push_back({LuaMemberKind::Static, std::string(name), lua_detail::SignatureOf<F>(0, {}), {}});
        lua_detail::PushFunction(L, std::move(f), name);
        PopToGlobal(name);
    }

    // Periodic maintenance: releases the references of callbacks dropped since the last tick.
    // Returns how many were released.
    std::size_t Tick();
    // References waiting for the next Tick.
    std::size_t PendingReleases() const { return core_->PendingReleases(); }

    // Heap in use by the state, in kilobytes.
    int HeapSizeKB() const;

    // Closes the state. Callbacks still held become no-ops. Called while a script runs (from a bound
    // function), the close happens when control returns from Lua.
    void Dispose();

private:
    void PushGlobal(std::string_view name);
    void PopToGlobal(std::string_view name);
    std::shared_ptr<lua_detail::LuaCore> core_;
};

}  // namespace engine
