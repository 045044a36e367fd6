/*
 * Registers the map marker and its three integer fields by name with the component registry.
 */
#include "shell/map/MapInfo.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(vorn::MapInfo,
               engine::Field("MapId", &vorn::MapInfo::MapId),
               engine::Field("MapLevel", &vorn::MapInfo::MapLevel),
               engine::Field("MapType", &vorn::MapInfo::MapType))
