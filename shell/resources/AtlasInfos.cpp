/*
 * Registers AtlasInfos with the field name "spts" that AtlasUtil::LoadAtlas reads.
 */
#include "shell/resources/AtlasInfos.h"

#include "engine/assets/AssetFields.h"
#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(vorn::AtlasInfos, engine::Field("spts", &vorn::AtlasInfos::spts))
