/*
 * Keeps a running texture offset and writes it to the material on each frame while the switch is
 * on. Awake picks the material and the starting offset, Update advances it, and disabling goes
 * through restart, which puts the start offset back on the material. The material is the
 * renderer's shared one, taken without making a copy here.
 */
#include "shell/ui/EffectUV.h"

#include <cmath>

#include "engine/assets/Material.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

VORN_COMPONENT(vorn::EffectUV, engine::Field("scrollStartX", &vorn::EffectUV::scrollStartX),
               engine::Field("scrollStartY", &vorn::EffectUV::scrollStartY),
               engine::Field("scrollSpeedX", &vorn::EffectUV::scrollSpeedX),
               engine::Field("scrollSpeedY", &vorn::EffectUV::scrollSpeedY))

namespace vorn {
namespace {

float Wrap(float v) {
    // 10.3 becomes 0.3 and -10.3 becomes -0.3. The step is a whole number, so a repeating texture
    // shows no jump; one call takes off a single step.
    if (std::fabs(v) > 10) v -= std::copysign(10.0f, v);
    return v;
}

}  // namespace

void EffectUV::Awake() {
    EffectTool::Awake();
    const auto* renderer = gameObject()->GetComponent<engine::Renderer>();
    const auto material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material || !material->mainTexture()) {
        // _mainMaterial stays empty on this path, which is why Update and restart both test it.
        enabled(false);
        return;
    }
    _mainMaterial = material;
    _scrollX = scrollStartX;
    _scrollY = scrollStartY;
}

void EffectUV::Update() {
    if (!_mainMaterial || !activeTool) return;
    const float dt = engine::Time::deltaTime();
    _scrollX = Wrap(_scrollX + scrollSpeedX * dt);
    _scrollY = Wrap(_scrollY + scrollSpeedY * dt);
    cacheVec = {_scrollX, _scrollY};
    _mainMaterial->mainTextureOffset(cacheVec);
}

void EffectUV::OnDisable() { restart(); }

void EffectUV::restart() {
    EffectTool::restart();
    _scrollX = scrollStartX;
    _scrollY = scrollStartY;
    cacheVec = {_scrollX, _scrollY};
    if (_mainMaterial) _mainMaterial->mainTextureOffset(cacheVec);
}

}  // namespace vorn
