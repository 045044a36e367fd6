// What the binding layer costs against hand-written Lua C API code doing the same work:
//   BM_CallbackThreeFloats / BM_RawPcallThreeFloats  — C++ calling a global Lua function (the per-frame
//       "Update" shape) through LuaCallback vs a raw lua_rawgeti + lua_pcall;
//   BM_BoundMethod / BM_RawCFunction                 — Lua calling a C++ method 1000 times through
//       LuaClass vs a hand-written lua_CFunction behind a classic metatable.
#include "RatioReporter.h"
#include "engine/log/Debug.h"
#include "engine/lua/LuaClass.h"

#include <benchmark/benchmark.h>

namespace {

struct Accumulator {
    double total = 0;
    double Add(double v) { return total += v; }
};

const char* kScript = R"lua(
    frames = 0
    function Update(time, realtime, delta) frames = frames + delta end
    function RunBound(obj, n) local r for i = 1, n do r = obj:Add(0.5) end return r end
    function RunRaw(obj, n) local r for i = 1, n do r = obj:Add(0.5) end return r end
)lua";

void BM_CallbackThreeFloats(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    auto update = env.GetCallback<void(float, float, float)>("Update");
    float t = 0;
    for (auto _ : state) {
        update(t, t, 0.016f);
        t += 0.016f;
    }
}
BENCHMARK(BM_CallbackThreeFloats);

void BM_RawPcallThreeFloats(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    lua_State* L = env.L();
    lua_getglobal(L, "Update");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    float t = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, t);
        lua_pushnumber(L, t);
        lua_pushnumber(L, 0.016f);
        if (lua_pcall(L, 3, 0, 0) != LUA_OK) lua_pop(L, 1);
        t += 0.016f;
    }
}
BENCHMARK(BM_RawPcallThreeFloats);

constexpr int kCallsPerIteration = 1000;

void RunLoop(benchmark::State& state, engine::LuaEnv& env, const char* runner) {
    lua_State* L = env.L();
    for (auto _ : state) {
        lua_getglobal(L, runner);
        lua_pushvalue(L, 1);
        lua_pushinteger(L, kCallsPerIteration);
        if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

void BM_BoundMethod(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    engine::LuaClass<Accumulator>(env, "Accumulator").Constructor<>().Method("Add", &Accumulator::Add);
    env.DoString("acc = Accumulator()");
    lua_getglobal(env.L(), "acc");
    RunLoop(state, env, "RunBound");
}
BENCHMARK(BM_BoundMethod);

// The hand-written equivalent: a userdata with a metatable whose __index is the method table.
int RawAdd(lua_State* L) {
    auto* acc = static_cast<Accumulator*>(luaL_checkudata(L, 1, "RawAccumulator"));
    lua_pushnumber(L, acc->Add(luaL_checknumber(L, 2)));
    return 1;
}

void BM_RawCFunction(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    lua_State* L = env.L();
    new (lua_newuserdatauv(L, sizeof(Accumulator), 0)) Accumulator();
    luaL_newmetatable(L, "RawAccumulator");
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    RunLoop(state, env, "RunRaw");
}
BENCHMARK(BM_RawCFunction);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsoleQuiet(true);
    return vorn::bench::RunWithRatios(argc, argv,
                                      {{"BM_CallbackThreeFloats", "BM_RawPcallThreeFloats"},
                                       {"BM_BoundMethod", "BM_RawCFunction"}});
}
