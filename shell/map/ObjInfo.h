#pragma once
// A placed map object (monster, NPC, collectible, spawn point, teleport): its kind, configuration id and
// facing, read by the game from the map scene. Init shows the configured model under the object, as the
// map-editing tools do for the author.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class ObjectTemplate;
}  // namespace engine

namespace vorn {

enum class ObjType : int {
    Unchosen = 0,     // 请选择类型
    Teleport = 2,     // 跳转点
    Monster = 3,      // 怪物
    SpawnPoint = 5,   // 出生点
    Collectible = 6,  // 采集物
    Npc = 16,         // Npc
};

// The kind's name as the map tools show it ("怪物"); the number for a value that names no kind.
std::string ObjTypeName(ObjType type);

// One row of a placeable-object table.
struct ObjConfig {
    int typeId = 0;
    std::string name;
    std::string Prefab;  // model template path in the built-in store; "" none
    int level = -1;      // -1 when the table has no level column
};

class ObjInfo : public engine::Component {
public:
    ObjType Type = ObjType::Unchosen;
    int TypeId = 0;
    int YRotation = 180;
    int ToMapId = 0, ToX = 0, ToY = 0;
    int TransType = 0;
    int Params = 0;
    std::shared_ptr<engine::ObjectTemplate> Prefab;
    std::optional<ObjConfig> config;
    std::string MapId;
    engine::GameObject* CachedGo = nullptr;

    // Type as its number, for scene data.
    int TypeValue() const { return static_cast<int>(Type); }
    void TypeValue(int value) { Type = static_cast<ObjType>(value); }

    // Rebuilds the shown model from the configuration of Type and TypeId.
    void Init();
    void UpdateYRotation(int yRot);
};

}  // namespace vorn
