#pragma once
// A Lua value held from C++ through a registry reference. Dropping the last holder never touches the
// Lua state (it may be running, or gone): the reference is queued and released by LuaEnv::Tick.
#include "engine/lua/LuaCore.h"

#include <lua.hpp>

#include <memory>

namespace engine {

class LuaRef {
public:
    LuaRef(std::shared_ptr<lua_detail::LuaCore> core, int ref, const char* name = "callback")
        : core_(std::move(core)), ref_(ref), name_(name) {}
    ~LuaRef() { core_->QueueRelease(ref_); }
    LuaRef(const LuaRef&) = delete;
    LuaRef& operator=(const LuaRef&) = delete;

    // A reference to the value at `idx` of L's environment.
    static std::shared_ptr<LuaRef> Make(lua_State* L, int idx, std::string_view name = "callback");

    // The state, or null once the environment was disposed.
    lua_State* State() const { return core_->L; }
    lua_detail::LuaCore& Core() const { return *core_; }
    int Id() const { return ref_; }
    // What logs call it (the global's name for callbacks read from globals).
    const char* Name() const { return name_; }
    // Pushes the value onto L when L belongs to the same live environment; nil otherwise.
    void Push(lua_State* L) const;

private:
    std::shared_ptr<lua_detail::LuaCore> core_;
    int ref_;
    const char* name_;
};

}  // namespace engine
