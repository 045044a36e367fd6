/*
 * Checks how values change form on their way between Lua and C++. Each test binds C++ lambdas as
 * Lua globals with SetFunction and then runs a chunk whose own asserts do much of the checking, so
 * a wrong conversion shows up as a chunk that fails. State that a lambda captures by reference,
 * such as stored or calls, is examined from C++ once the chunk has returned. The memory-limit test
 * builds a LuaEnv of its own, as the fixture's has no limit set.
 */
#include "engine/lua/LuaClass.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

using engine::LuaEnv;

namespace {

// The values have gaps, so an enum converted by its position in the list would give 1 for Pomo
// instead of the 9 that the chunk expects.
enum class Channel : int { Wechat = 3, Pomo = 9 };

// GoogleTest builds a new fixture for every test, so globals bound in one test do not reach the
// next.
class LuaConversionTest : public ::testing::Test {
protected:
    void Run(const char* chunk) { EXPECT_TRUE(RunsCleanly(env, chunk)); }
    LuaEnv env;
};

// Each value goes Lua → C++ → Lua through a bound echo and must come back as it went in.
TEST_F(LuaConversionTest, ValuesRoundTripThroughBoundFunctions) {
    env.SetFunction("EchoInt", [](int v) { return v; });
    env.SetFunction("EchoUnsigned", [](unsigned v) { return v; });
    env.SetFunction("EchoInt64", [](std::int64_t v) { return v; });
    env.SetFunction("EchoByte", [](std::uint8_t v) { return v; });
    env.SetFunction("EchoDouble", [](double v) { return v; });
    env.SetFunction("EchoBool", [](bool v) { return v; });
    env.SetFunction("EchoString", [](std::string v) { return v; });
    // Returns a std::string so that the result owns its bytes instead of pointing into the
    // argument.
    env.SetFunction("EchoView", [](std::string_view v) { return std::string(v); });
    env.SetFunction("EchoBytes", [](std::vector<std::uint8_t> v) { return v; });
    env.SetFunction("EchoList", [](std::vector<std::string> v) { return v; });
    env.SetFunction("EchoNested", [](std::vector<std::vector<int>> v) { return v; });
    env.SetFunction("EchoOptional", [](std::optional<int> v) { return v; });
    env.SetFunction("EchoEnum", [](Channel c) { return c; });
    // A tuple reaches Lua as separate results: 57 gives 57 / 10 = 5, "7" from 57 % 10, and true
    // because 57 > 50.
    env.SetFunction("Split", [](int v) { return std::tuple<int, std::string, bool>(v / 10, std::to_string(v % 10), v > 50); });
    engine::LuaEnum<Channel>(env, "ZephSDK.Channel", {{"Wechat", Channel::Wechat}, {"Pomo", Channel::Pomo}});
    // A third entry in a case is the expected result where it differs from the input, as with 3.0,
    // which an int parameter hands back as 3. Lua holds 3 == 3.0 to be true, so math.type is
    // compared as well to tell integer from float.
    Run(R"lua(
        local cases = {
            {EchoInt, -2147483648}, {EchoInt, 2147483647}, {EchoInt, 3.0, 3},
            {EchoUnsigned, 4294967295}, {EchoInt64, math.maxinteger}, {EchoByte, 255},
            {EchoDouble, 0.1}, {EchoDouble, 7, 7.0}, {EchoBool, true}, {EchoBool, nil, false},
            {EchoString, "中文\0tail"}, {EchoView, ""}, {EchoBytes, "\0\255\1"},
            {EchoOptional, nil}, {EchoOptional, 5}, {EchoEnum, ZephSDK.Channel.Pomo, 9},
        }
        for i, c in ipairs(cases) do
            local expected = c[3] == nil and c[2] or c[3]
            local got = c[1](c[2])
            assert(got == expected and math.type(got) == math.type(expected), "case " .. i .. ": " .. tostring(got))
        end
        local list = EchoList({"a", "", "c"})
        assert(#list == 3 and list[1] == "a" and list[2] == "" and list[3] == "c")
        assert(#EchoList({}) == 0)
        local nested = EchoNested({{1, 2}, {}, {3}})
        assert(#nested == 3 and nested[1][2] == 2 and #nested[2] == 0 and nested[3][1] == 3)
        local tens, unit, big = Split(57)
        assert(tens == 5 and unit == "7" and big == true)

        local refused = {
            {EchoInt, 2147483648}, {EchoInt, 1.5}, {EchoInt, "1"}, {EchoUnsigned, -1}, {EchoByte, 256},
            {EchoDouble, "1"}, {EchoString, 1}, {EchoString, nil}, {EchoList, {"a", 1}}, {EchoList, "a"},
            {EchoOptional, "x"}, {EchoBool, 0},
        }
        for i, c in ipairs(refused) do
            assert(not pcall(c[1], c[2]), "refused case " .. i)
        end
    )lua");
}

TEST_F(LuaConversionTest, FunctionsCrossInBothDirections) {
    // A local of the test body, so it is destroyed before the fixture's env and drops its Lua
    // function while the environment still exists.
    std::function<int(int)> stored;
    env.SetFunction("Store", [&stored](std::function<int(int)> f) { stored = std::move(f); });
    env.SetFunction("Adder", [](int n) { return std::function<int(int)>([n](int v) { return v + n; }); });
    // An empty std::function must arrive as nil, not as a value that fails when called.
    env.SetFunction("NoFunction", [] { return std::function<void()>(); });
    Run(R"lua(
        Store(function(v) return v * 3 end)
        local add5 = Adder(5)
        assert(add5(1) == 6 and NoFunction() == nil)
        local ok, err = pcall(add5, "x")
        assert(not ok and err:find("bad argument #1 to 'function' (integer expected, got string)", 1, true), err)
    )lua");
    // Fatal on purpose: calling an empty std::function on the next line would throw.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored(4), 12);
}

TEST_F(LuaConversionTest, CoroutinesCallIntoTheShellAndBack) {
    // Running total over all coroutines: Tick(2) makes 2, Tick(3) makes 5 and Tick(10) makes 15.
    int calls = 0;
    env.SetFunction("Tick", [&calls](int v) { return calls += v; });
    Run(R"lua(
        co = coroutine.create(function(a)
            local b = coroutine.yield(Tick(a))
            return Tick(b)
        end)
        local ok1, v1 = coroutine.resume(co, 2)
        local ok2, v2 = coroutine.resume(co, 3)
        assert(ok1 and v1 == 2 and ok2 and v2 == 5)
        function Resume() return coroutine.resume(coroutine.create(function() return Tick(10) end)) end
    )lua");
    // A callback may itself run coroutines; yielding across the C++ call is an error, logged.
    LogCapture log;
    // coroutine.resume returns true and then Tick's result; the bool signature takes the first of
    // them.
    EXPECT_TRUE(env.GetCallback<bool()>("Resume")());
    ASSERT_TRUE(env.DoString("function Yield() coroutine.yield(1) end"));
    env.GetCallback<void()>("Yield")();
    EXPECT_EQ(log.Count(engine::LogType::Error, "yield"), 1);
    EXPECT_EQ(calls, 15);
}

TEST_F(LuaConversionTest, BoundCallsUnderAMemoryLimitFailCleanly) {
    LuaEnv limited(engine::LuaLimits{.memoryBytes = 4u << 20});
    // A thousand strings of 64 characters hold 64,000 bytes, so about 65 calls fill the 4 MiB. The
    // table keep holds every list, which leaves the collector nothing to free.
    limited.SetFunction("Make", [](int n) { return std::vector<std::string>(static_cast<std::size_t>(n), std::string(64, 'x')); });
    LogCapture log;
    // The lists are built from C++ past the limit (bounded by one call), then the script runs out.
    EXPECT_FALSE(limited.DoString("local keep = {} for i = 1, 1000 do keep[i] = Make(1000) end"));
    EXPECT_EQ(log.Count(engine::LogType::Error, "not enough memory"), 1);
    // The table keep was local to the failed chunk, so a collection can now reclaim it and a small
    // list fits again.
    EXPECT_TRUE(limited.DoString("collectgarbage() assert(#Make(10) == 10)"));
}

}  // namespace
