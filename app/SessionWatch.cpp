/*
 * Copies the scripts' global table into JSON through a frame poller, and again when Capture is
 * called directly. With no host, Lua state or table, the previous copy stays. The Player must
 * outlive this object, whose destructor removes the poller.
 */
#include "app/SessionWatch.h"

#include <lua.hpp>

#include "engine/lua/LuaEnv.h"
#include "shell/host/MainLua.h"

namespace vorn::app {

namespace {
constexpr const char* kSessionGlobal = "GameSession";
}  // namespace

SessionWatch::SessionWatch(engine::Player& player) : player_(player) {
    poller_ = player_.AddFramePoller([this] { Capture(); });
}

SessionWatch::~SessionWatch() { player_.RemoveFramePoller(poller_); }

void SessionWatch::Capture() {
    const MainLua* host = MainLua::Instance();
    engine::LuaEnv* env = host ? host->luaEnv() : nullptr;
    lua_State* L = env ? env->L() : nullptr;
    if (!L) return;
    lua_getglobal(L, kSessionGlobal);
    if (lua_istable(L, -1)) {
        nlohmann::json counters = nlohmann::json::object();
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // Only string keys with plain values; lua_tostring on a number key would change the walk.
            if (lua_type(L, -2) == LUA_TSTRING) {
                const char* key = lua_tostring(L, -2);
                if (lua_isinteger(L, -1)) counters[key] = lua_tointeger(L, -1);
                else if (lua_type(L, -1) == LUA_TNUMBER) counters[key] = lua_tonumber(L, -1);
                else if (lua_type(L, -1) == LUA_TBOOLEAN) counters[key] = lua_toboolean(L, -1) != 0;
                else if (lua_type(L, -1) == LUA_TSTRING) counters[key] = lua_tostring(L, -1);
            }
            // Drops the value but leaves the key on the stack, where lua_next needs it to find the
            // following entry.
            lua_pop(L, 1);
        }
        // Replaces the whole object, so a key the scripts removed disappears here too.
        counters_ = std::move(counters);
    }
    lua_pop(L, 1);
}

}  // namespace vorn::app
