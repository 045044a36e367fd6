// The "astar" Lua module: the same script runs against the built-in opener and, through a stock lua5.4
// interpreter, against the loadable astar.so.
#include "shell/map/AStarLuaModule.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vorn {
namespace {

// Checks with assert(); any failure raises a Lua error naming the line.
const char* const kScript = R"lua(
local astar = require "astar"
assert(astar.BlockType.blue == 2 and astar.SeekStatus.auto_run == 1)

local ok, err = astar.LoadText("3,2,01", 9)
assert(ok == nil and err == "阻挡宽高和数据数不匹配! width:3 height:2 length: 2", err)

assert(astar.LoadText("3,2,010234", 7) == true)
assert(astar.Width() == 3 and astar.Height() == 2 and astar.CellLen() == 6 and astar.MapId() == 7)
assert(astar.GetBlockType(0, 1) == 2 and astar.GetBlockType(2, 1) == 4 and astar.GetBlockType(3, 0) == -1)
local idx, x, z = astar.GetIdx(1.49, 5, 0.51)
assert(idx == 5 and x == 2 and z == 1, idx)
local px, py, pz = astar.GetVector3Pos(2, 1)
assert(px == 1.25 and py == 0 and pz == 0.75)
assert(astar.GetIdxWidth() == 0.5)
assert(astar.IsCellBlock(0, 1, astar.SeekStatus.run) == false)
assert(astar.IsCellBlock(0, 1, astar.SeekStatus.auto_run) == true)
assert(astar.IsBlock(1.6, 0, 0.1) == true)
assert(astar.IsSafetyArea(0.7, 0, 0.7) and astar.IsHidingPlace(1.2, 0, 0.7))

assert(astar.LoadText(table.concat({
  "00000",
  "00100",
  "00100",
  "00100",
  "00000"}), 1) == nil)  -- no sizes: refused
assert(astar.LoadText("5,5," .. table.concat({
  "00000",
  "00100",
  "00100",
  "00100",
  "00000"}), 1))
local path = astar.GetCellPath(0, 2, 4, 2)
assert(#path >= 2 and path[#path].x == 4 and path[#path].y == 2)
local fx, fy = 0, 2
for _, c in ipairs(path) do
  assert(astar.IsThrough(fx, fy, c.x, c.y))
  fx, fy = c.x, c.y
end
assert(astar.GetPath(0.25, 0, 1.25, 2.25, 0, 1.25) ~= nil)
assert(astar.GetCellPath(1, 1, 1, 1) == nil)
assert(astar.IsThrough(0, 2, 4, 2) == false)
assert(astar.IsReachable(0, 2, 4, 2) == true and astar.IsReachable(0, 2, 2, 2) == false)
local nx, ny = astar.GetNearestDisBlockCell(2, 2)
assert(nx == 1 and ny == 2, nx .. "," .. ny)
local wx, wy, wz = astar.GetNearestDisBlockPos(1.25, 0, 1.25)
assert(wx == 0.75 and wz == 1.25, wx .. "," .. wz)
local jx, jy = astar.GetJoystickPath(0, 2, 1, 0)
assert(jx == 1 and jy == 2)
astar.SeedRandom(3)
local rx, ry, rz = astar.GetRandomDisBlockPos()
assert(not astar.IsBlock(rx, ry, rz, astar.SeekStatus.auto_run))
assert(astar.LoadText("2,2,0110", 3))
assert(astar.GetCellPath(0, 0, 1, 1) == nil and astar.IsReachable(0, 0, 1, 1) == false)
assert(astar.Load("Map/missing", 2) == false and astar.ResPath() == "Map/missing" and astar.MapId() == 3)
assert(not pcall(astar.GetCellPath, "a", 1, 2, 3))
print("astar ok")
)lua";

// Runs the script inside this process. luaL_requiref calls the opener at once and files the result
// under package.loaded, so the script's require "astar" finds it without searching the disk. The
// last argument 0 keeps the module out of the globals, which means only require can reach it.
TEST(AStarLuaModule, BuiltInOpenerServesTheScript) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_requiref(L, "astar", luaopen_astar, 0);
    // luaL_requiref leaves a copy of the module on the stack; dropping it keeps the stack empty,
    // so index -1 below is the script's error message.
    lua_pop(L, 1);
    const int rc = luaL_dostring(L, kScript);
    // The text belongs to the Lua state, so it is copied into a std::string before lua_close frees
    // it.
    const std::string message = rc == LUA_OK ? "" : lua_tostring(L, -1);
    lua_close(L);
    EXPECT_EQ(rc, LUA_OK) << message;
}

// Runs the same script in a separate process, so it is the interpreter's own loader that finds the
// shared object and its entry point.
TEST(AStarLuaModule, StockInterpreterLoadsAstarSo) {
    if (std::system("command -v lua5.4 >/dev/null 2>&1") != 0) GTEST_SKIP() << "lua5.4 is not installed";
    const std::filesystem::path module = std::filesystem::path(VORN_BINARY_DIR) / "lua" / "astar.so";
    ASSERT_TRUE(std::filesystem::exists(module)) << module << " is not built (target astar_module)";
    // The process id keeps test processes running at the same time from overwriting each other's
    // script.
    const std::filesystem::path script = std::filesystem::temp_directory_path() / ("astar_test_" + std::to_string(::getpid()) + ".lua");
    {
        // The stream lives in its own block so that it is flushed and closed before the
        // interpreter opens the file.
        std::ofstream out(script);
        // Replaces the whole C search path instead of extending it, so an astar.so installed
        // elsewhere cannot be picked up. Lua puts the module name in place of the question mark.
        out << "package.cpath = '" << module.parent_path().string() << "/?.so'\n" << kScript;
    }
    // Lua reports a failed assert on stderr; merging it into stdout brings the message into the
    // captured output.
    const std::string command = "lua5.4 " + script.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // pclose gives the wait status, which is 0 only if the interpreter exited normally with code
    // 0.
    const int status = ::pclose(pipe);
    std::filesystem::remove(script);
    EXPECT_EQ(status, 0) << output;
    // The script prints this as its last statement, so finding it shows that every assert before
    // it was reached.
    EXPECT_NE(output.find("astar ok"), std::string::npos) << output;
}

}  // namespace
}  // namespace vorn
