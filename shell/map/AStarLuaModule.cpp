/*
 * Lets Lua scripts query and drive the one shared walk grid. Each l_ function reads its arguments
 * from the Lua stack, calls the AStar instance or one of its static helpers, pushes the answer and
 * returns how many values it pushed. LoadText and Load replace the grid that later calls read, so
 * a script loads a grid before asking about cells or paths. C++ exceptions from loading and path
 * searches are caught here and turned into nil or false. luaopen_astar gathers the functions and
 * two tables of enum values into the module table.
 */
#include "shell/map/AStarLuaModule.h"

#include "shell/map/AStar.h"

#include <lua.hpp>

#include <exception>
#include <limits>
#include <string>

// Lua reports its errors with longjmp, which skips C++ destructors: every function below checks all its
// arguments first, before any C++ object with a destructor exists, and never raises an error after that.

namespace vorn {
namespace {

AStar& Grid() { return AStar::Instance(); }

// Raises a Lua error when the argument has no integer value. Integers beyond int are clamped, so
// 5000000000 becomes 2147483647 and not the unrelated cell 705032704 that a plain narrowing would
// give.
int ArgInt(lua_State* L, int arg) {
    const lua_Integer v = luaL_checkinteger(L, arg);
    // Cells far outside the grid are as blocked as cells just outside; saturate instead of wrapping.
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

float ArgFloat(lua_State* L, int arg) { return static_cast<float>(luaL_checknumber(L, arg)); }

// Uses three consecutive arguments, so first = 4 reads 4, 5 and 6, and whatever follows the
// position starts at first + 3.
engine::Vector3 ArgPos(lua_State* L, int first) {
    const float x = ArgFloat(L, first);
    const float y = ArgFloat(L, first + 1);
    const float z = ArgFloat(L, first + 2);
    return {x, y, z};
}

// A missing or nil argument gives the fallback; a non-integer raises a Lua error. Values beyond
// int are mapped to -1 because narrowing could turn them into a real mode: 4294967296 would become
// 0.
SeekStatus ArgStatus(lua_State* L, int arg, SeekStatus fallback) {
    const lua_Integer v = luaL_optinteger(L, arg, static_cast<lua_Integer>(fallback));
    // Any other value is a mode of its own for which every cell is blocked.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return static_cast<SeekStatus>(-1);
    return static_cast<SeekStatus>(static_cast<int>(v));
}

// The return value is the number of Lua results, which callers hand straight back to Lua.
int PushPos(lua_State* L, const engine::Vector3& p) {
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    lua_pushnumber(L, p.z);
    return 3;
}

int PushCell(lua_State* L, int x, int y) {
    lua_pushinteger(L, x);
    lua_pushinteger(L, y);
    return 2;
}

// A path as a sequence of {x = column, y = row}, or nil.
int PushPath(lua_State* L, const std::vector<MapCell>* path) {
    // nil means that there is no path; an empty vector would give an empty table instead, so
    // scripts can tell the two apart.
    if (path == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // The cells are copied into fresh tables because the vector belongs to the grid and the next
    // search rewrites it. That ownership also means a Lua memory error raised here skips no
    // destructor.
    lua_createtable(L, static_cast<int>(path->size()), 0);
    lua_Integer i = 1;
    for (const MapCell& cell : *path) {
        lua_createtable(L, 0, 2);
        lua_pushinteger(L, cell._x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, cell._y);
        lua_setfield(L, -2, "y");
        // Pops the finished cell table and leaves the outer table on top for the next round. The
        // index starts at 1, as Lua sequences do.
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

// Returns true, or nil and a message. The text is viewed in place, which works because the Lua
// string stays on the stack during the call; its explicit length lets embedded zero bytes reach
// the parser.
int l_LoadText(lua_State* L) {
    size_t len = 0;
    const char* text = luaL_checklstring(L, 1, &len);
    const int mapId = static_cast<int>(luaL_optinteger(L, 2, 0));
    std::string error;
    bool ok = false;
    try {
        const engine::Status loaded = Grid().LoadText(std::string_view(text, len), mapId);
        ok = loaded.ok();
        error = loaded.error();
    } catch (const std::exception&) {
        error = "walk grid could not be loaded";
    }
    if (ok) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushnil(L);
    lua_pushlstring(L, error.data(), error.size());  // only a memory error could skip the string's release
    return 2;
}

// Gives just true or false, unlike LoadText. The std::string for the path is built inside the try
// block, so running out of memory there also ends as false.
int l_Load(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    const int mapId = static_cast<int>(luaL_optinteger(L, 2, 0));
    bool ok = false;
    try {
        ok = Grid().Load(path, mapId);
    } catch (const std::exception&) {
        ok = false;
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

int l_Width(lua_State* L) { lua_pushinteger(L, Grid().Width()); return 1; }
int l_Height(lua_State* L) { lua_pushinteger(L, Grid().Height()); return 1; }
int l_CellLen(lua_State* L) { lua_pushinteger(L, Grid().CellLen()); return 1; }
int l_MapId(lua_State* L) { lua_pushinteger(L, Grid().MapId()); return 1; }
int l_ResPath(lua_State* L) {
    const std::string& path = Grid().ResPath();
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

// Returns the cell index, then the clamped column and row. These count from 0, unlike Lua
// sequences.
int l_GetIdx(lua_State* L) {
    const engine::Vector3 pos = ArgPos(L, 1);
    int x = 0, z = 0;
    const int idx = Grid().GetIdx(pos, x, z);
    lua_pushinteger(L, idx);
    lua_pushinteger(L, x);
    lua_pushinteger(L, z);
    return 3;
}

int l_GetVector3Pos(lua_State* L) { return PushPos(L, AStar::GetVector3Pos(ArgInt(L, 1), ArgInt(L, 2))); }
int l_GetIdxWidth(lua_State* L) { lua_pushnumber(L, AStar::GetIdxWidth()); return 1; }

// The walkability and nearest-cell queries default to run, while the path and line queries default
// to auto_run. A script that combines them should pass the mode itself, or the two answers may
// follow different rules.
int l_IsBlock(lua_State* L) {
    const engine::Vector3 pos = ArgPos(L, 1);
    const SeekStatus status = ArgStatus(L, 4, SeekStatus::run);
    lua_pushboolean(L, Grid().IsBlock(pos, status) ? 1 : 0);
    return 1;
}

int l_IsCellBlock(lua_State* L) {
    const int x = ArgInt(L, 1);
    const int y = ArgInt(L, 2);
    const SeekStatus status = ArgStatus(L, 3, SeekStatus::run);
    lua_pushboolean(L, Grid().IsBlock(x, y, status) ? 1 : 0);
    return 1;
}

// Saturated arguments still answer -1, since no column or row of an int-sized grid can reach the
// largest int.
int l_GetBlockType(lua_State* L) {
    const int x = ArgInt(L, 1);
    const int y = ArgInt(L, 2);
    lua_pushinteger(L, Grid().BlockTypeAt(x, y));
    return 1;
}

int l_IsSafetyArea(lua_State* L) {
    lua_pushboolean(L, Grid().IsSafetyArea(ArgPos(L, 1)) ? 1 : 0);
    return 1;
}

int l_IsHidingPlace(lua_State* L) {
    lua_pushboolean(L, Grid().IsHidingPlace(ArgPos(L, 1)) ? 1 : 0);
    return 1;
}

// Runs a search between two world positions or two cells and pushes its result.
template <typename Point>
int PushSearch(lua_State* L, const Point& start, const Point& end, SeekStatus status) {
    // Declared outside the try block so that the result is pushed after it has ended. A search
    // that throws gives nil, just like one that finds no route.
    const std::vector<MapCell>* path = nullptr;
    try {
        path = Grid().GetPath(start, end, status);
    } catch (const std::exception&) {
        path = nullptr;
    }
    return PushPath(L, path);
}

int l_GetPath(lua_State* L) {
    const engine::Vector3 start = ArgPos(L, 1);
    const engine::Vector3 end = ArgPos(L, 4);
    // The two positions fill arguments 1 to 6, so the mode is the seventh. The argument type picks
    // the GetPath overload: Vector3 here, MapCell in l_GetCellPath.
    return PushSearch(L, start, end, ArgStatus(L, 7, SeekStatus::auto_run));
}

int l_GetCellPath(lua_State* L) {
    const MapCell start{ArgInt(L, 1), ArgInt(L, 2)};
    const MapCell end{ArgInt(L, 3), ArgInt(L, 4)};
    return PushSearch(L, start, end, ArgStatus(L, 5, SeekStatus::auto_run));
}

int l_IsThrough(lua_State* L) {
    const MapCell start{ArgInt(L, 1), ArgInt(L, 2)};
    const MapCell end{ArgInt(L, 3), ArgInt(L, 4)};
    const SeekStatus status = ArgStatus(L, 5, SeekStatus::auto_run);
    lua_pushboolean(L, Grid().IsThrough(start, end, status) ? 1 : 0);
    return 1;
}

// Takes no mode, because the answer comes from the grid's precomputed regions.
int l_IsReachable(lua_State* L) {
    const MapCell start{ArgInt(L, 1), ArgInt(L, 2)};
    const MapCell end{ArgInt(L, 3), ArgInt(L, 4)};
    lua_pushboolean(L, Grid().IsReachable(start, end) ? 1 : 0);
    return 1;
}

int l_GetNearestDisBlockPos(lua_State* L) {
    const engine::Vector3 pos = ArgPos(L, 1);
    const SeekStatus status = ArgStatus(L, 4, SeekStatus::run);
    return PushPos(L, Grid().GetNearestDisBlockPos(pos, status));
}

int l_GetNearestDisBlockCell(lua_State* L) {
    const MapCell cell{ArgInt(L, 1), ArgInt(L, 2)};
    const SeekStatus status = ArgStatus(L, 3, SeekStatus::run);
    const MapCell found = Grid().GetNearestDisBlockPos(cell, status);
    return PushCell(L, found._x, found._y);
}

int l_GetRandomDisBlockPos(lua_State* L) { return PushPos(L, Grid().GetRandomDisBlockPos()); }

// The seed is reduced modulo 2^32, so -1 seeds with 4294967295. The generator replaces a zero
// state by 1, which makes seeds 0 and 1 start the same sequence.
int l_SeedRandom(lua_State* L) {
    Grid().SeedRandom(static_cast<std::uint32_t>(luaL_checkinteger(L, 1)));
    return 0;
}

int l_GetJoystickPath(lua_State* L) {
    const int x = ArgInt(L, 1);
    const int y = ArgInt(L, 2);
    const MapCell dir{ArgInt(L, 3), ArgInt(L, 4)};
    const MapCell found = Grid().GetJoystickPath(x, y, dir);
    return PushCell(L, found._x, found._y);
}

// The strings are the names scripts call. The null pair must stay last because registration stops
// there, and this must remain a real array because luaL_newlib takes its size.
const luaL_Reg kFunctions[] = {
    {"LoadText", l_LoadText},
    {"Load", l_Load},
    {"Width", l_Width},
    {"Height", l_Height},
    {"CellLen", l_CellLen},
    {"MapId", l_MapId},
    {"ResPath", l_ResPath},
    {"GetIdx", l_GetIdx},
    {"GetVector3Pos", l_GetVector3Pos},
    {"GetIdxWidth", l_GetIdxWidth},
    {"IsBlock", l_IsBlock},
    {"IsCellBlock", l_IsCellBlock},
    {"GetBlockType", l_GetBlockType},
    {"IsSafetyArea", l_IsSafetyArea},
    {"IsHidingPlace", l_IsHidingPlace},
    {"GetPath", l_GetPath},
    {"GetCellPath", l_GetCellPath},
    {"IsThrough", l_IsThrough},
    {"IsReachable", l_IsReachable},
    {"GetNearestDisBlockPos", l_GetNearestDisBlockPos},
    {"GetNearestDisBlockCell", l_GetNearestDisBlockCell},
    {"GetRandomDisBlockPos", l_GetRandomDisBlockPos},
    {"SeedRandom", l_SeedRandom},
    {"GetJoystickPath", l_GetJoystickPath},
    {nullptr, nullptr},
};

// Expects the target table on top of the stack. Once the value is pushed the table sits at -2, and
// lua_setfield pops the value again, so calls can follow one another.
void SetIntField(lua_State* L, const char* name, int value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}

}  // namespace
}  // namespace vorn

// Lua's require finds this function by its name, luaopen_ plus the module name. The visibility
// attribute keeps it exported when the library is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) int luaopen_astar(lua_State* L) {
    using namespace vorn;
    luaL_newlib(L, kFunctions);

    lua_createtable(L, 0, 6);
    SetIntField(L, "white", static_cast<int>(BlockType::white));
    SetIntField(L, "red", static_cast<int>(BlockType::red));
    SetIntField(L, "blue", static_cast<int>(BlockType::blue));
    SetIntField(L, "green", static_cast<int>(BlockType::green));
    SetIntField(L, "grep", static_cast<int>(BlockType::grep));
    SetIntField(L, "max", static_cast<int>(BlockType::max));
    // Stores the finished table in the module table below it and pops it, which leaves the module
    // on top for the next table and finally as the return value.
    lua_setfield(L, -2, "BlockType");

    lua_createtable(L, 0, 2);
    SetIntField(L, "run", static_cast<int>(SeekStatus::run));
    SetIntField(L, "auto_run", static_cast<int>(SeekStatus::auto_run));
    lua_setfield(L, -2, "SeekStatus");
    return 1;
}
