/*
 * Restarts an effect by toggling its object whenever a period has passed. Start collects the
 * renderers and settles the period, and Update adds up frame time against it. An empty renderer
 * list makes Update do nothing, which is also how Start stops the cycle when it finds no period.
 */
#include "shell/ui/RenderCirculateActive.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "shell/common/Log.h"
#include "shell/ui/EffectDuration.h"

VORN_COMPONENT(vorn::RenderCirculateActive, engine::Field("CirculateTime", &vorn::RenderCirculateActive::CirculateTime),
               engine::Field("ManualRender", &vorn::RenderCirculateActive::ManualRender))

namespace vorn {

void RenderCirculateActive::Start() {
    _renderer = gameObject()->GetComponentsInChildren<engine::Renderer>(true);
    if (CirculateTime > 0) return;
    CirculateTime = LongestEffectTime(*gameObject(), true);
    if (CirculateTime > 0) return;
    Log::Error("RenderCirculateActive on " + gameObject()->name() +
               ": no particle system, animation or animator below it gives a period; the object is switched off");
    _renderer.clear();
    CirculateTime = 100;
    gameObject()->SetActive(false);
}

void RenderCirculateActive::Update() {
    if (_renderer.empty()) return;
    _passTime += engine::Time::deltaTime();
    // A manual request skips the period test but not the visibility test, and is used up either
    // way.
    if (ManualRender) ManualRender = false;
    else if (_passTime < CirculateTime) return;
    // Reset before the visibility test, so an unseen effect waits another full period.
    _passTime = 0;
    const bool seen = std::any_of(_renderer.begin(), _renderer.end(),
                                  [](const engine::Renderer* r) { return r->alive() && r->isVisible(); });
    if (!seen) return;
    gameObject()->SetActive(false);
    gameObject()->SetActive(true);
}

}  // namespace vorn
