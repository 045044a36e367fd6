/*
 * Parses Lua table exports into lookup tables for placeable objects and answers queries by type,
 * map and position. A query runs Init first, which loads the four exports into one shared state
 * object. ForEachRow splits an export into lines, takes column positions from its "LC" line and
 * has RowReader evaluate each "L1" line as a Lua table. The parse functions then file the
 * resulting rows by id and into name and id lists that share positions, so an index into one fits
 * the other.
 */
#include "shell/map/MonsterTypeAttribute.h"

#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "engine/app/Application.h"
#include "engine/log/Debug.h"

namespace vorn {
namespace {

// Column positions of one export (from 0; -1 when the table has no such column).
struct Columns {
    // Positions count from 0 and are turned into Lua's 1-based indices only when an entry is read.
    int id = -1, name = -1, prefab = -1, level = -1;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Finds each wanted column by its quoted name between the first pair of braces. Every entry
// advances the index, including unknown ones, so positions match those in the rows:
// {"id","x","name"} gives id 0 and name 2, while prefab and level stay -1.
Columns ReadColumns(std::string_view line) {
    Columns c;
    const auto open = line.find('{');
    const auto close = line.find('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return c;
    std::string_view rest = line.substr(open + 1, close - open - 1);
    for (int index = 0;; ++index) {
        const auto comma = rest.find(',');
        const std::string_view entry = Trim(rest.substr(0, comma));
        if (entry == "\"id\"") c.id = index;
        else if (entry == "\"name\"") c.name = index;
        else if (entry == "\"Prefab\"") c.prefab = index;
        else if (entry == "\"level\"") c.level = index;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return c;
}

// Rows are table constructors from the development workspace. They run in a state with no libraries and
// as text only, so a row can build a table and nothing else.
class RowReader {
public:
    RowReader() : L_(luaL_newstate(), lua_close) {}

    std::optional<ObjConfig> Read(std::string_view line, const Columns& c) {
        const auto open = line.find('{');
        // The last closing brace is used, unlike in ReadColumns, because a row may hold nested
        // tables: {101,{1,2}} must not be cut after the 2.
        const auto close = line.rfind('}');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
        // Whatever precedes the first brace is replaced by a fixed global name, so the result can
        // be fetched the same way for every row.
        const std::string chunk = "myTable=" + std::string(line.substr(open, close - open + 1));
        lua_State* L = L_.get();
        // The state is reused for all rows of an export; this drops the table or error message the
        // previous row left on the stack.
        lua_settop(L, 0);
        if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=row", "t") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            engine::Debug::LogWarning(std::string("MonsterTypeAttribute: row skipped: ") + lua_tostring(L, -1));
            return std::nullopt;
        }
        lua_getglobal(L, "myTable");
        if (!lua_istable(L, -1)) return std::nullopt;
        ObjConfig config;
        config.typeId = static_cast<int>(Integer(c.id, 0));
        config.name = Text(c.name);
        config.Prefab = Text(c.prefab);
        config.level = c.level < 0 ? -1 : static_cast<int>(Integer(c.level, -1));
        return config;
    }

private:
    // Entry position (from 0) of the table on top; Lua counts from 1.
    lua_Integer Integer(int position, lua_Integer absent) {
        lua_State* L = L_.get();
        // A column of -1 becomes index 0, which positional entries never fill, so the lookup
        // yields nil and the caller gets `absent`. The raw access also runs no metamethods.
        lua_rawgeti(L, -1, position + 1);
        lua_Integer v = absent;
        // lua_isnumber also accepts numeric strings, so "12" reads as 12; a fraction is cut off
        // toward zero.
        if (lua_isnumber(L, -1)) v = static_cast<lua_Integer>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return v;
    }
    std::string Text(int position) {
        lua_State* L = L_.get();
        lua_rawgeti(L, -1, position + 1);
        std::string v;
        // The type is tested strictly, so a number in a text column gives an empty string rather
        // than its digits. The text is copied before the pop, after which Lua may free it.
        if (lua_type(L, -1) == LUA_TSTRING) v = lua_tostring(L, -1);
        lua_pop(L, 1);
        return v;
    }
    std::unique_ptr<lua_State, void (*)(lua_State*)> L_;
};

// Calls `take` for each row of an export.
void ForEachRow(std::string_view text, const std::function<void(const ObjConfig&)>& take) {
    RowReader reader;
    Columns columns;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // The "LC" line has to come before the rows it describes, since each row is read with the
        // positions known at that point. Lines with any other start than "LC" or "L1" are ignored.
        if (line.starts_with("LC")) {
            columns = ReadColumns(line);
        } else if (line.starts_with("L1")) {
            if (auto row = reader.Read(line, columns)) take(*row);
        }
    }
}

// An empty result means the file could not be opened, which differs from an existing file with no
// text.
std::optional<std::string> ReadExport(const char* relative) {
    const std::string path = engine::Application::dataPath() + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Debug::LogWarning("MonsterTypeAttribute: cannot read " + path);
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns a pointer into the shared state, or null for types without a per-map table. Teleports
// are among those, so callers handle them separately.
const ObjKindTable* KindOf(int type) {
    MonsterTypeTables& s = MonsterTypeAttribute::state();
    switch (static_cast<ObjType>(type)) {
        case ObjType::Monster: return &s.monsters;
        case ObjType::Npc: return &s.npcs;
        case ObjType::Collectible: return &s.collects;
        default: return nullptr;
    }
}

// The id list a position or an id is looked up in.
const std::vector<int>* IdList(int type, const std::string& mapId) {
    // Teleports have one flat list, so mapId plays no part for them.
    if (static_cast<ObjType>(type) == ObjType::Teleport) return &MonsterTypeAttribute::state().TransId;
    const ObjKindTable* kind = KindOf(type);
    if (!kind) return nullptr;
    // Looked up with find rather than operator[], so asking for an unknown map does not add an
    // empty list.
    auto it = kind->ids.find(mapId);
    return it == kind->ids.end() ? nullptr : &it->second;
}

}  // namespace

// The tables are built on first use and live until the program ends; Clear replaces their
// contents, not the object.
MonsterTypeTables& MonsterTypeAttribute::state() {
    static MonsterTypeTables tables;
    return tables;
}

void MonsterTypeAttribute::ParseLuaConfig(std::string_view text, ObjKindTable& table) {
    ForEachRow(text, [&](const ObjConfig& row) {
        // For a repeated id the last row wins here, while the name and id lists below receive an
        // entry for each row.
        table.configs[row.typeId] = row;
        // The map id is the first three digits of the object id: 30105 belongs to map "301". An id
        // with fewer digits is used whole.
        const std::string mapId = std::to_string(row.typeId).substr(0, 3);
        auto [names, added] = table.names.try_emplace(mapId);
        // try_emplace reports whether the map is new, so each map id is listed once, in order of
        // first appearance.
        if (added) table.mapIds.push_back(mapId);
        names->second.push_back(row.name);
        table.ids[mapId].push_back(row.typeId);
    });
}

void MonsterTypeAttribute::ParseTransConfig(std::string_view text, MonsterTypeTables& tables) {
    ForEachRow(text, [&](const ObjConfig& row) {
        tables.TransConfigs[row.typeId] = row;
        tables.TransNames.push_back(row.name);
        tables.TransId.push_back(row.typeId);
    });
}

void MonsterTypeAttribute::Init() {
    MonsterTypeTables& s = state();
    if (s.loaded) return;
    // Set before reading, so a missing export is logged once and the later calls do not try again.
    // Each export loads independently of the others.
    s.loaded = true;
    if (auto text = ReadExport(MONSTER_FILE)) ParseLuaConfig(*text, s.monsters);
    if (auto text = ReadExport(NPC_FILE)) ParseLuaConfig(*text, s.npcs);
    if (auto text = ReadExport(COLLECT_FILE)) ParseLuaConfig(*text, s.collects);
    if (auto text = ReadExport(TRANS_FILE)) ParseTransConfig(*text, s);
}

std::vector<std::string> MonsterTypeAttribute::GetMapIds(int type) {
    Init();
    const ObjKindTable* kind = KindOf(type);
    return kind ? kind->mapIds : std::vector<std::string>{};
}

std::vector<std::string> MonsterTypeAttribute::GetNames(int type, const std::string& mapId) {
    Init();
    if (static_cast<ObjType>(type) == ObjType::Teleport) return state().TransNames;
    const ObjKindTable* kind = KindOf(type);
    if (!kind) return {};
    auto it = kind->names.find(mapId);
    return it == kind->names.end() ? std::vector<std::string>{} : it->second;
}

int MonsterTypeAttribute::GetTypeId(int type, int idx, const std::string& mapId) {
    Init();
    const std::vector<int>* ids = IdList(type, mapId);
    if (!ids || idx < 0 || static_cast<std::size_t>(idx) >= ids->size()) return 0;
    return (*ids)[static_cast<std::size_t>(idx)];
}

int MonsterTypeAttribute::GetDefaultIndex(int type, int typeId, const std::string& mapId) {
    Init();
    const std::vector<int>* ids = IdList(type, mapId);
    if (!ids) return -1;
    // With duplicate ids the first position is returned.
    const auto it = std::find(ids->begin(), ids->end(), typeId);
    return it == ids->end() ? -1 : static_cast<int>(it - ids->begin());
}

std::optional<ObjConfig> MonsterTypeAttribute::GetConfigByTypeId(int type, int typeId) {
    Init();
    const MonsterTypeTables& s = state();
    // Types with neither a kind table nor the teleport table search this empty map, and so end in
    // "not found" without a special case.
    const std::map<int, ObjConfig>* configs = &s.DefaultConfigs;
    if (static_cast<ObjType>(type) == ObjType::Teleport) configs = &s.TransConfigs;
    else if (const ObjKindTable* kind = KindOf(type)) configs = &kind->configs;
    auto it = configs->find(typeId);
    if (it == configs->end()) return std::nullopt;
    // Returns a copy, which stays usable after Clear.
    return it->second;
}

void MonsterTypeAttribute::Clear() { state() = MonsterTypeTables{}; }

}  // namespace vorn
