// Placed map objects for the scripts: ObjInfo and its kinds, LightMapInfo, the inspector's tables.
#include "engine/lua/LuaClass.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/map/LightMapInfo.h"
#include "shell/map/MonsterTypeAttribute.h"
#include "shell/map/ObjInfo.h"

namespace vorn {

// Exposes the data of placed map objects: first the kind enum and the config record, then the two
// components that carry the placement and light map data, and last a class of static lookups.
// ObjInfo and LightMapInfo name Component as their base, so the engine's scene classes must
// already be bound when this runs.
void BindMapObjects(engine::LuaEnv& env) {
    using engine::LuaArgs;
    // The names are listed by hand, so a value added to ObjType stays unknown to scripts until it
    // is added here.
    engine::LuaEnum<ObjType>(env, "ObjType",
                             {{"Unchosen", ObjType::Unchosen},
                              {"Teleport", ObjType::Teleport},
                              {"Monster", ObjType::Monster},
                              {"SpawnPoint", ObjType::SpawnPoint},
                              {"Collectible", ObjType::Collectible},
                              {"Npc", ObjType::Npc}});
    engine::LuaClass<ObjConfig>(env, "ObjConfig")
        .Field("typeId", &ObjConfig::typeId)
        .Field("name", &ObjConfig::name)
        .Field("Prefab", &ObjConfig::Prefab)
        .Field("level", &ObjConfig::level);
    // config has a getter and no setter, so scripts can read it but not replace it, unlike the
    // fields above it.
    engine::LuaClass<ObjInfo>(env, "ObjInfo")
        .Base<engine::Component>()
        .Field("Type", &ObjInfo::Type)
        .Field("TypeId", &ObjInfo::TypeId)
        .Field("YRotation", &ObjInfo::YRotation)
        .Field("ToMapId", &ObjInfo::ToMapId)
        .Field("ToX", &ObjInfo::ToX)
        .Field("ToY", &ObjInfo::ToY)
        .Field("TransType", &ObjInfo::TransType)
        .Field("Params", &ObjInfo::Params)
        .Field("MapId", &ObjInfo::MapId)
        .Field("CachedGo", &ObjInfo::CachedGo)
        .Property("config", [](const ObjInfo& o) { return o.config; })
        .Method("Init", &ObjInfo::Init)
        .Method("UpdateYRotation", &ObjInfo::UpdateYRotation, LuaArgs("yRot"));
    // Fields only: scripts can read and set the data, but no method is bound to apply it.
    engine::LuaClass<LightMapInfo>(env, "LightMapInfo")
        .Base<engine::Component>()
        .Field("renderer", &LightMapInfo::renderer)
        .Field("index", &LightMapInfo::index)
        .Field("st", &LightMapInfo::st);
    using M = MonsterTypeAttribute;
    // Called on the class itself, without an object. Arguments go by position: type comes first in
    // each lookup, and mapId last where it is taken.
    engine::LuaClass<M>(env, "MonsterTypeAttribute")
        .Static("Init", &M::Init)
        .Static("GetMapIds", &M::GetMapIds, LuaArgs("type"))
        .Static("GetNames", &M::GetNames, LuaArgs("type", "mapId"))
        .Static("GetTypeId", &M::GetTypeId, LuaArgs("type", "idx", "mapId"))
        .Static("GetDefaultIndex", &M::GetDefaultIndex, LuaArgs("type", "typeId", "mapId"))
        .Static("GetConfigByTypeId", &M::GetConfigByTypeId, LuaArgs("type", "typeId"))
        .Static("Clear", &M::Clear);
}

}  // namespace vorn
