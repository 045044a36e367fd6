/*
 * Registers FontPrefabs with the field name "fonts" that CommonUtil::SetGameFont reads.
 */
#include "shell/resources/FontPrefabs.h"

#include "engine/assets/AssetFields.h"
#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(vorn::FontPrefabs, engine::Field("fonts", &vorn::FontPrefabs::fonts))
