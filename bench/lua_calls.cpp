// What the binding layer costs against hand-written Lua C API code doing the same work:
//   BM_CallbackThreeFloats / BM_RawPcallThreeFloats  — C++ calling a global Lua function (the per-frame
//       "Update" shape) through LuaCallback vs a raw lua_rawgeti + lua_pcall;
//   BM_BoundMethod / BM_RawCFunction                 — Lua calling a C++ method 1000 times through
//       LuaClass vs a hand-written lua_CFunction behind a classic metatable;
//   BM_BoundProperty / BM_RawProperty                — Lua reading a C++ property 1000 times through
//       LuaClass vs a hand-written __index function that checks the key and pushes the value;
//   BM_SceneObjectsFromLua / BM_SceneObjectsFromCpp  — 10,000 scene objects created, then destroyed,
//       by a script through the bindings vs by C++ calling the engine directly.
#include "RatioReporter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Both the bound and the hand-written benchmarks work on this type, so the C++ work behind each
// call or read is the same and the difference lies in the layer between.
struct Accumulator {
    double total = 0;
    double Add(double v) { return total += v; }
};

// The Bound and Raw functions have identical bodies, which keeps the Lua loop cost equal on both
// sides. With n = 1000, one Run call raises the object's total by 500, since each Add contributes
// 0.5.
const char* kScript = R"lua(
    frames = 0
    function Update(time, realtime, delta) frames = frames + delta end
    function RunBound(obj, n) local r for i = 1, n do r = obj:Add(0.5) end return r end
    function RunRaw(obj, n) local r for i = 1, n do r = obj:Add(0.5) end return r end
    function ReadBound(obj, n) local r = 0 for i = 1, n do r = r + obj.total end return r end
    function ReadRaw(obj, n) local r = 0 for i = 1, n do r = r + obj.total end return r end
)lua";

void BM_CallbackThreeFloats(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    // The function is looked up by name once, before timing, as the raw version does with its
    // registry reference.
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
    // Pops the function and keeps it in the registry under an integer, so the timed loop fetches
    // it without a global name lookup.
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    float t = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, t);
        lua_pushnumber(L, t);
        lua_pushnumber(L, 0.016f);
        // Zero results are requested, so success leaves nothing behind; a failure leaves one error
        // value, popped here so that the stack does not grow from one iteration to the next.
        if (lua_pcall(L, 3, 0, 0) != LUA_OK) lua_pop(L, 1);
        t += 0.016f;
    }
}
BENCHMARK(BM_RawPcallThreeFloats);

constexpr int kCallsPerIteration = 1000;

// Times one of the script's loop functions. The caller must have left the object at stack index 1,
// and it stays there for the whole run.
void RunLoop(benchmark::State& state, engine::LuaEnv& env, const char* runner) {
    lua_State* L = env.L();
    for (auto _ : state) {
        lua_getglobal(L, runner);
        // Pushes a copy, because lua_pcall consumes its arguments and the next iteration needs the
        // original.
        lua_pushvalue(L, 1);
        lua_pushinteger(L, kCallsPerIteration);
        if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        // Removes the single result, so index 1 is again the top of the stack.
        lua_pop(L, 1);
    }
    // An item is one method call or property read from Lua: 50 iterations count as 50,000 items.
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

void BM_BoundMethod(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    engine::LuaClass<Accumulator>(env, "Accumulator").Constructor<>().Method("Add", &Accumulator::Add);
    env.DoString("acc = Accumulator()");
    // Puts the object at index 1, where RunLoop expects it.
    lua_getglobal(env.L(), "acc");
    RunLoop(state, env, "RunBound");
}
BENCHMARK(BM_BoundMethod);

// The hand-written equivalent: a userdata with a metatable whose __index is the method table.
int RawAdd(lua_State* L) {
    // For obj:Add(0.5), Lua passes the object as argument 1 and 0.5 as argument 2. The check
    // raises a Lua error unless argument 1 carries the metatable registered under this name.
    auto* acc = static_cast<Accumulator*>(luaL_checkudata(L, 1, "RawAccumulator"));
    lua_pushnumber(L, acc->Add(luaL_checknumber(L, 2)));
    return 1;
}

void BM_RawCFunction(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    lua_State* L = env.L();
    // Lua owns this memory, and the object is constructed in place. Accumulator has a trivial
    // destructor, so the metatable needs no __gc.
    new (lua_newuserdatauv(L, sizeof(Accumulator), 0)) Accumulator();
    luaL_newmetatable(L, "RawAccumulator");
    // The stack is now userdata, metatable, method table. Each lua_setfield pops the value it
    // stores and lua_setmetatable pops the metatable, which leaves only the userdata, at index 1
    // for RunLoop.
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    RunLoop(state, env, "RunRaw");
}
BENCHMARK(BM_RawCFunction);

void BM_BoundProperty(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    engine::LuaClass<Accumulator>(env, "Accumulator").Constructor<>().Field("total", &Accumulator::total);
    // A nonzero total makes the sum depend on the reads: 1000 reads of 0.25 return 250.
    env.DoString("acc = Accumulator(); acc.total = 0.25");
    lua_getglobal(env.L(), "acc");
    RunLoop(state, env, "ReadBound");
}
BENCHMARK(BM_BoundProperty);

// The hand-written equivalent of a property: __index compares the key and pushes the field.
int RawIndex(lua_State* L) {
    auto* acc = static_cast<Accumulator*>(luaL_checkudata(L, 1, "RawAccumulatorProperty"));
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "total") == 0) {
        lua_pushnumber(L, acc->total);
        return 1;
    }
    // An unknown key reads as nil, as a missing field of a plain Lua table does.
    lua_pushnil(L);
    return 1;
}

void BM_RawProperty(benchmark::State& state) {
    engine::LuaEnv env;
    env.DoString(kScript);
    lua_State* L = env.L();
    auto* acc = new (lua_newuserdatauv(L, sizeof(Accumulator), 0)) Accumulator();
    acc->total = 0.25;
    luaL_newmetatable(L, "RawAccumulatorProperty");
    // Here __index is the function itself rather than a table, so each read of obj.total calls
    // into C.
    lua_pushcfunction(L, RawIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    RunLoop(state, env, "ReadRaw");
}
BENCHMARK(BM_RawProperty);

// Shared by the Lua and C++ versions, so one iteration of either handles the same number of
// objects.
constexpr int kSceneObjects = 10000;

void BM_SceneObjectsFromLua(benchmark::State& state) {
    engine::World::Get().Reset();
    engine::LuaEnv env;
    vorn::BindLuaApi(env);
    // All objects are created before the first is destroyed, matching the two passes of the C++
    // version. The table that holds them is built anew on each call, so its cost is part of the
    // Lua figure.
    env.DoString(R"lua(
        function Churn(n)
            local objects = {}
            for i = 1, n do objects[i] = GameObject("o") end
            for i = 1, n do GameObject.DestroyImmediate(objects[i]) end
        end
    )lua");
    lua_State* L = env.L();
    for (auto _ : state) {
        lua_getglobal(L, "Churn");
        lua_pushinteger(L, kSceneObjects);
        // No results are requested, so a successful call leaves the stack as it was and needs no
        // pop.
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    // One item is an object's creation together with its destruction.
    state.SetItemsProcessed(state.iterations() * kSceneObjects);
    engine::World::Get().Reset();
}
BENCHMARK(BM_SceneObjectsFromLua)->Unit(benchmark::kMillisecond);

void BM_SceneObjectsFromCpp(benchmark::State& state) {
    engine::World::Get().Reset();
    // Sized before timing and reused. After an iteration the pointers refer to destroyed objects,
    // and the next creation pass overwrites every one before it is used.
    std::vector<engine::GameObject*> objects(kSceneObjects);
    for (auto _ : state) {
        for (auto& o : objects) o = engine::GameObject::Create("o");
        for (auto* o : objects) engine::Object::DestroyImmediate(o);
    }
    state.SetItemsProcessed(state.iterations() * kSceneObjects);
    engine::World::Get().Reset();
}
BENCHMARK(BM_SceneObjectsFromCpp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsoleQuiet(true);
    // Each pair puts the binding-layer benchmark first and its direct counterpart second.
    return vorn::bench::RunWithRatios(argc, argv,
                                      {{"BM_CallbackThreeFloats", "BM_RawPcallThreeFloats"},
                                       {"BM_BoundMethod", "BM_RawCFunction"},
                                       {"BM_BoundProperty", "BM_RawProperty"},
                                       {"BM_SceneObjectsFromLua", "BM_SceneObjectsFromCpp"}});
}
