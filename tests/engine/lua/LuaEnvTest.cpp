/*
 * Exercises a LuaEnv from creation to disposal: running chunks, calling Lua functions from C++,
 * loading modules, and enforcing memory and instruction limits. Most tests define Lua globals with
 * DoString, act on them through GetCallback or bound functions, and read the outcome back with Lua
 * asserts or GetGlobal. Failures inside Lua are expected to end as log entries and a false or
 * default result, which LogCapture lets the tests count. A callback's hold on its function is
 * given up in two steps, first queued by Reset and then carried out by Tick.
 */
#include "engine/lua/LuaEnv.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::LogType;
using engine::LuaCallback;
using engine::LuaEnv;

namespace {

TEST(LuaEnv, ChunkErrorIsLoggedWithTraceback) {
    // Declared before env, so it is destroyed after it and still exists while the environment is
    // torn down.
    LogCapture log;
    LuaEnv env;
    EXPECT_TRUE(env.DoString("x = 1 + 1"));
    // The error is raised two calls deep so that the traceback has both function names to show;
    // "boot" names the chunk.
    EXPECT_FALSE(env.DoString("local function inner() error('boom') end\n"
                              "function outer() inner() end\n"
                              "outer()",
                              "boot"));
    const LogLine* line = log.Find(LogType::Error, "boom");
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->condition.find("boot"), std::string::npos);
    EXPECT_NE(line->stackTrace.find("stack traceback"), std::string::npos);
    EXPECT_NE(line->stackTrace.find("inner"), std::string::npos);
    EXPECT_NE(line->stackTrace.find("outer"), std::string::npos);
    // Syntax errors are logged too, and the state stays usable.
    EXPECT_FALSE(env.DoString("x = = 2"));
    // The parser's message may use either wording; the sum asks for exactly one logged error.
    EXPECT_EQ(log.Count(LogType::Error, "syntax error") + log.Count(LogType::Error, "unexpected symbol"), 1);
    // A chunk that does not compile never starts, so x keeps the 2 from the first chunk.
    EXPECT_EQ(env.GetGlobal<int>("x"), 2);
    // Success and failure must both leave the Lua stack balanced; a forgotten error value or
    // message handler would make the top non-zero.
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

TEST(LuaEnv, CallbacksOfEveryShapeReceiveTheirArguments) {
    LuaEnv env;
    ASSERT_TRUE(env.DoString(R"lua(
        got = {}
        function none() got.none = true end
        function str(s) got.str = s end
        function dbl(d) got.dbl = d end
        function three(a, b, c) got.three = a + b * 10 + c * 100; got.threeFloat = math.type(a) end
        function int(i) got.int = i; got.intType = math.type(i) end
        function flag(b) got.flag = b end
        function bytes(s, n) got.bytesLen = #s; got.b2 = s:byte(2); got.b3 = s:byte(3); got.socket = n end
        function add(a, b) return a + b end
    )lua"));
    env.GetCallback<void()>("none")();
    env.GetCallback<void(const std::string&)>("str")("你好");
    env.GetCallback<void(double)>("dbl")(0.25);
    // 1.5 + 2 * 10 + 3 * 100 is 321.5, which binary floating point holds exactly, so the chunk can
    // compare with ==. The weights also reveal swapped arguments.
    env.GetCallback<void(float, float, float)>("three")(1.5f, 2.f, 3.f);
    env.GetCallback<void(int)>("int")(-7);
    env.GetCallback<void(bool)>("flag")(false);
    // The zero byte shows that the length comes from the span and not from a terminator, and
    // 4000000000 is too large for a signed 32-bit int.
    const std::uint8_t packet[] = {3, 0, 255, 7};
    env.GetCallback<void(std::span<const std::uint8_t>, unsigned)>("bytes")(packet, 4000000000u);
    EXPECT_EQ(env.GetCallback<int(int, int)>("add")(40, 2), 42);

    ASSERT_TRUE(env.DoString(R"lua(
        assert(got.none == true)
        assert(got.str == "你好")
        assert(got.dbl == 0.25)
        assert(got.three == 1.5 + 20 + 300 and got.threeFloat == "float")
        assert(got.int == -7 and got.intType == "integer")
        assert(got.flag == false)
        assert(got.bytesLen == 4 and got.b2 == 0 and got.b3 == 255 and got.socket == 4000000000)
    )lua"));
}

TEST(LuaEnv, CallbackErrorsAreLoggedAndDoNotUnwindIntoCpp) {
    LogCapture log;
    LuaEnv env;
    // Only t > 1 fails, so the same callback can be seen to work at 0.5 and to fail at 2.0.
    ASSERT_TRUE(env.DoString("function Update(t) if t > 1 then error('late frame ' .. t) end return t end"));
    auto update = env.GetCallback<double(double)>("Update");
    ASSERT_TRUE(update);
    EXPECT_EQ(update(0.5), 0.5);
    EXPECT_EQ(update(2.0), 0.0);  // default value on error
    // Lua may write the float as "2.0", so the search uses just the part that comes before the
    // decimal point.
    const LogLine* line = log.Find(LogType::Error, "late frame 2");
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->condition.find("Update"), std::string::npos);
    EXPECT_NE(line->stackTrace.find("stack traceback"), std::string::npos);
    EXPECT_EQ(lua_gettop(env.L()), 0);
    // Missing globals and non-functions give empty callbacks; calling one only logs.
    auto missing = env.GetCallback<void()>("NoSuchFunction");
    EXPECT_FALSE(missing);
    missing();
    EXPECT_EQ(log.Count(LogType::Warning, "not bound"), 1);
}

TEST(LuaEnv, DroppedCallbackIsReleasedOnlyAtTheNextTick) {
    LuaEnv env;
    // The table has weak values: watch[1] turns nil after a collection once nothing else refers to
    // Handler, which makes it a probe for whether C++ still holds the function.
    ASSERT_TRUE(env.DoString(R"lua(
        watch = setmetatable({}, {__mode = "v"})
        function Handler() end
        watch[1] = Handler
    )lua"));
    auto cb = env.GetCallback<void()>("Handler");
    // Both callbacks share one hold on the function, so two Resets lead to a single pending
    // release.
    auto copy = cb;
    ASSERT_TRUE(env.DoString("Handler = nil; collectgarbage(); collectgarbage()"));
    ASSERT_TRUE(env.DoString("assert(watch[1] ~= nil, 'held by C++')"));
    cb.Reset();
    EXPECT_EQ(env.PendingReleases(), 0u);  // a copy still holds it
    copy.Reset();
    EXPECT_EQ(env.PendingReleases(), 1u);
    // Reset has only queued the release; even a full collection must find the function still
    // referenced until Tick runs.
    ASSERT_TRUE(env.DoString("collectgarbage(); collectgarbage(); assert(watch[1] ~= nil, 'released before Tick')"));
    EXPECT_EQ(env.Tick(), 1u);
    EXPECT_EQ(env.PendingReleases(), 0u);
    ASSERT_TRUE(env.DoString("collectgarbage(); collectgarbage(); assert(watch[1] == nil, 'still referenced')"));
}

TEST(LuaEnv, DisposeWithLiveCallbacks) {
    LogCapture log;
    // Held by pointer so that the environment can be destroyed further down while inc is still in
    // scope.
    auto env = std::make_unique<LuaEnv>();
    ASSERT_TRUE(env->DoString("n = 0; function Inc() n = n + 1 end"));
    auto inc = env->GetCallback<void()>("Inc");
    inc();
    EXPECT_EQ(env->GetGlobal<int>("n"), 1);
    env->Dispose();
    EXPECT_TRUE(env->Disposed());
    EXPECT_FALSE(inc);
    inc();  // no-op with a log line
    EXPECT_EQ(log.Count(LogType::Warning, "disposed"), 1);
    EXPECT_EQ(env->Tick(), 0u);
    EXPECT_FALSE(env->DoString("n = 2"));
    // From here inc outlives its LuaEnv, so calling or resetting it must not touch the destroyed
    // object.
    env.reset();
    inc();  // the environment object itself is gone
    inc.Reset();
    EXPECT_EQ(log.Count(LogType::Warning, "disposed"), 3);
}

TEST(LuaEnv, DisposeFromInsideAScriptWaitsUntilTheScriptReturns) {
    LuaEnv env;
    // Dispose is called while Lua frames are still on the stack. Closing the state at once would
    // pull it from under the running chunk, yet Record(5) and the assignment after it must still
    // work and DoString must return true.
    env.SetFunction("Quit", [&env] { env.Dispose(); });
    env.SetFunction("Record", [&env](int v) { env.SetGlobal("after", v); });
    EXPECT_TRUE(env.DoString("Quit(); Record(5); finished = true"));
    EXPECT_TRUE(env.Disposed());
}

TEST(LuaEnv, SearchersServeModulesInOrder) {
    LogCapture log;
    LuaEnv env;
    int asked = 0;
    env.AddLoader([&asked](const std::string& name) -> std::optional<std::string> {
        ++asked;
        // require passes the module name to the chunk, which is what the three dots pick up.
        if (name == "LuaStart") return std::string("return { started = true, name = ... }");
        if (name == "Broken") return std::string("return {");
        if (name == "Throws") throw std::runtime_error("disk on fire");
        return std::nullopt;
    });
    // Offers LuaStart too, but the first loader's answer must win: with 'second' as the module,
    // m.started would be nil and the assert would fail.
    env.AddLoader([](const std::string& name) -> std::optional<std::string> {
        if (name == "Second" || name == "LuaStart") return std::string("return 'second'");
        return std::nullopt;
    });
    // With the string on top the table sits at -2; lua_setfield pops the string, leaving the table
    // as the one result.
    env.AddBuildin("astar", [](lua_State* L) -> int {
        lua_newtable(L);
        lua_pushstring(L, "native");
        lua_setfield(L, -2, "kind");
        return 1;
    });
    ASSERT_TRUE(env.DoString(R"lua(
        local m = require 'LuaStart'
        assert(m.started and m.name == 'LuaStart')
        assert(require 'Second' == 'second')
        assert(require('astar').kind == 'native')
        local ok, err = pcall(require, 'Missing')
        assert(not ok and err:find("no built-in module or loader serves 'Missing'", 1, true), err)
        ok, err = pcall(require, 'Broken')
        assert(not ok and err:find("error loading module 'Broken'", 1, true), err)
        ok, err = pcall(require, 'Throws')
        assert(not ok and err:find('disk on fire', 1, true), err)
    )lua"));
    // LuaStart, Second, Missing, Broken and Throws each ask the first loader once, which makes 5.
    EXPECT_EQ(asked, 5);  // the built-in never reaches the loaders; require caches LuaStart
    // Errors that the script catches with pcall are not logged.
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST(LuaEnv, ExceptionInABoundFunctionBecomesALuaError) {
    LuaEnv env;
    env.SetFunction("Fail", [](const std::string& what, std::vector<std::string> list) -> int {
        throw std::runtime_error(what + " " + std::to_string(list.size()));
    });
    // Fail(5) also lacks its list, yet the message is about argument 1, as that is the first to be
    // refused. Numbers are not turned into strings here, unlike in Lua's own string functions.
    ASSERT_TRUE(env.DoString(R"lua(
        local ok, err = pcall(Fail, 'no disk', {'a', 'b'})
        assert(not ok and err:find('Fail: no disk 2', 1, true), err)
        ok, err = pcall(Fail, 5)
        assert(not ok and err:find("bad argument #1 to 'Fail' (string expected, got number)", 1, true), err)
        ok, err = pcall(Fail, 'x', {1})
        assert(not ok and err:find('bad argument #2', 1, true), err)
    )lua"));
}

TEST(LuaEnv, LimitsStopRunawayScriptsAndLeaveTheStateUsable) {
    LogCapture log;
    // 8 MiB of heap and one million instructions; the single 64 MiB string below cannot fit.
    LuaEnv env(engine::LuaLimits{.memoryBytes = 8u << 20, .instructionsPerCall = 1'000'000});
    EXPECT_FALSE(env.DoString("local s = string.rep('x', 64 * 1024 * 1024)"));
    EXPECT_EQ(log.Count(LogType::Error, "not enough memory"), 1);
    EXPECT_FALSE(env.DoString("while true do end"));
    // The inner pcall can catch the limit error and the outer loop would then start again, so the
    // limit has to keep hold until the whole chunk ends.
    EXPECT_FALSE(env.DoString("while true do pcall(function() while true do end end) end"));
    EXPECT_EQ(log.Count(LogType::Error, "instruction limit"), 2);
    // The instruction budget starts afresh with each call, so this short loop runs although the
    // calls before it used theirs up.
    EXPECT_TRUE(env.DoString("ok = 0; for i = 1, 1000 do ok = ok + 1 end"));
    EXPECT_EQ(env.GetGlobal<int>("ok"), 1000);
}

TEST(LuaEnv, HeapSizeFollowsAllocations) {
    LuaEnv env;
    const int before = env.HeapSizeKB();
    // At 16 bytes a slot, 100,000 array entries need about 1,560 KB, well over the 1,000 KB of
    // growth asked for below.
    ASSERT_TRUE(env.DoString("big = {} for i = 1, 100000 do big[i] = i end"));
    EXPECT_GT(env.HeapSizeKB(), before + 1000);
    ASSERT_TRUE(env.DoString("big = nil collectgarbage()"));
    EXPECT_LT(env.HeapSizeKB(), before + 200);
}

}  // namespace
