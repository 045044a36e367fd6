/*
 * On Awake, copies the stored light-map index and scale-offset to the linked renderer; with no
 * renderer set, nothing happens.
 */
#include "shell/map/LightMapInfo.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Renderer.h"

VORN_COMPONENT(vorn::LightMapInfo, engine::Field("renderer", &vorn::LightMapInfo::renderer),
               engine::Field("index", &vorn::LightMapInfo::index),
               engine::Field("st", &vorn::LightMapInfo::st))

namespace vorn {

void LightMapInfo::Awake() {
    if (!renderer) return;
    renderer->lightmapIndex = index;
    renderer->lightmapScaleOffset = st;
}

}  // namespace vorn
