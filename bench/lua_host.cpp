// What the Lua host adds to one frame's script calls:
//   BM_HostFrame    — MainLua::Update + MainLua::LateUpdate (the script's "Update" with the three clock
//                     values and "LateUpdate", the maintenance counter, the overlay check);
//   BM_RawPcallFrame — the same two functions called with plain lua_rawgeti + lua_pcall on the same state.
#include "RatioReporter.h"
#include "engine/core/Time.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"
#include "shell/host/MainLua.h"

#include <benchmark/benchmark.h>

namespace {

// Both functions do one addition on a global, so what the benchmarks time is nearly all the cost
// of getting into Lua and back.
const char* kLuaStart = R"lua(
    frames, lateFrames = 0, 0
    function Update(time, realtime, delta) frames = frames + delta end
    function LateUpdate() lateFrames = lateFrames + 1 end
)lua";

// Puts the script into the static LuaDic before the component is added. BM_RawPcallFrame reads the
// script's globals as soon as this returns, so the script must have run by then.
vorn::MainLua* StartHost() {
    engine::World::Get().Reset();
    vorn::MainLua::LuaDic["LuaStart"] = std::make_shared<engine::TextAsset>("LuaStart", kLuaStart);
    return engine::GameObject::Create("MainController")->AddComponent<vorn::MainLua>();
}

// Moves the clock by hand, one 16 ms frame per call: ten calls add 0.16 to both running times,
// while deltaTime stays 0.016. Both benchmarks call it inside the timed loop, so its cost is on
// both sides of the ratio.
void AdvanceClock() {
    engine::TimeState& t = engine::Time::state();
    t.deltaTime = 0.016;
    t.time += 0.016;
    t.realtimeSinceStartup += 0.016;
}

void BM_HostFrame(benchmark::State& state) {
    vorn::MainLua* host = StartHost();
    for (auto _ : state) {
        host->Update();
        host->LateUpdate();
        AdvanceClock();
    }
    engine::World::Get().Reset();
}
BENCHMARK(BM_HostFrame);

void BM_RawPcallFrame(benchmark::State& state) {
    vorn::MainLua* host = StartHost();
    lua_State* L = host->luaEnv()->L();
    lua_getglobal(L, "Update");
    // luaL_ref pops the function and returns an integer key, so the loop fetches it without a
    // lookup by name.
    const int update = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "LateUpdate");
    const int lateUpdate = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        const engine::TimeState& t = engine::Time::state();
        lua_rawgeti(L, LUA_REGISTRYINDEX, update);
        lua_pushnumber(L, static_cast<float>(t.time));
        lua_pushnumber(L, static_cast<float>(t.realtimeSinceStartup));
        lua_pushnumber(L, static_cast<float>(t.deltaTime));
        // Three arguments, no results, no message handler. A failed call leaves one error value,
        // popped so that the stack doesn't grow with each iteration.
        if (lua_pcall(L, 3, 0, 0) != LUA_OK) lua_pop(L, 1);
        lua_rawgeti(L, LUA_REGISTRYINDEX, lateUpdate);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) lua_pop(L, 1);
        AdvanceClock();
    }
    // The references are released before Reset, while the host that supplied L is still there.
    luaL_unref(L, LUA_REGISTRYINDEX, update);
    luaL_unref(L, LUA_REGISTRYINDEX, lateUpdate);
    engine::World::Get().Reset();
}
BENCHMARK(BM_RawPcallFrame);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsoleQuiet(true);
    return vorn::bench::RunWithRatios(argc, argv, {{"BM_HostFrame", "BM_RawPcallFrame"}});
}
