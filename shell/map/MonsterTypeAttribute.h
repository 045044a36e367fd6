#pragma once
// The placeable objects offered by the map-editing tools' inspector: the monster, NPC, collectible and
// teleport tables, read once from the development workspace's Lua exports of the game's data tables, with
// per-map name and id lists for the drop-down lists. Not part of the shipped game.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/map/ObjInfo.h"

namespace vorn {

// One kind's table: rows by id and, for the kinds placed per map, the names and ids of each map.
struct ObjKindTable {
    std::map<int, ObjConfig> configs;
    std::vector<std::string> mapIds;  // in the order the maps first appear
    std::map<std::string, std::vector<std::string>> names;
    std::map<std::string, std::vector<int>> ids;
};

struct MonsterTypeTables {
    bool loaded = false;
    ObjKindTable monsters, npcs, collects;
    std::map<int, ObjConfig> TransConfigs;
    std::vector<std::string> TransNames;
    std::vector<int> TransId;
    std::map<int, ObjConfig> DefaultConfigs;  // always empty
};

class MonsterTypeAttribute {
public:
    // Relative to the editor's data folder.
    static constexpr const char* MONSTER_FILE = "/../../GameLua/Config/Excel/dt_monster.lua";
    static constexpr const char* NPC_FILE = "/../../GameLua/Config/Excel/dt_npc.lua";
    static constexpr const char* COLLECT_FILE = "/../../GameLua/Config/Excel/dt_collect.lua";
    static constexpr const char* TRANS_FILE = "/../../GameLua/Config/Excel/dt_transport.lua";

    // Reads the four exports unless they were read already; a missing one leaves its tables empty.
    static void Init();
    // The map ids of the kind's name table (type 3, 6 or 16); empty for other types.
    static std::vector<std::string> GetMapIds(int type);
    // Type 2: every teleport name; 3, 6, 16: the names of that map; else empty.
    static std::vector<std::string> GetNames(int type, const std::string& mapId);
    // The id at position idx of the same list; 0 when out of range or not listed.
    static int GetTypeId(int type, int idx, const std::string& mapId);
    // Position of typeId in the same list, -1 when absent.
    static int GetDefaultIndex(int type, int typeId, const std::string& mapId);
    static std::optional<ObjConfig> GetConfigByTypeId(int type, int typeId);
    // Drops the tables so that the next call reads the exports again.
    static void Clear();

    // One export's text into a kind's table (teleports: into the flat lists). Exposed for the tests.
    static void ParseLuaConfig(std::string_view text, ObjKindTable& table);
    static void ParseTransConfig(std::string_view text, MonsterTypeTables& tables);

    static MonsterTypeTables& state();
};

}  // namespace vorn
