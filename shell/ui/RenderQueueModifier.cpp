/*
 * Gives the renderers below this object the sorting order of the target's canvas, and their
 * materials a render queue one step from the target's. OnEnable collects the renderers, and
 * SetRender works through that list from Start and FixedUpdate, so a renderer added later is
 * missed until the next enable.
 */
#include "shell/ui/RenderQueueModifier.h"

#include "engine/assets/Material.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

VORN_COMPONENT(vorn::RenderQueueModifier, engine::Field("Target", &vorn::RenderQueueModifier::Target),
               engine::Field("RenderType", &vorn::RenderQueueModifier::RenderType),
               engine::Field("UpdateAlways", &vorn::RenderQueueModifier::UpdateAlways))

namespace vorn {

void RenderQueueModifier::OnEnable() {
    _renderers = gameObject()->GetComponentsInChildren<engine::Renderer>(true);
    renderLen = static_cast<int>(_renderers.size());
}

void RenderQueueModifier::Start() { SetRender(); }

void RenderQueueModifier::FixedUpdate() {
    if (RenderNextLateUpdate) {
        SetRender();
        // Cleared only after the call, because SetRender reads the flag to get past its test for
        // an unchanged queue.
        RenderNextLateUpdate = false;
    } else if (UpdateAlways) {
        SetRender();
    }
}

void RenderQueueModifier::SetRender() {
    if (!Target || !Target->alive()) return;
    const auto material = Target->material();
    engine::Canvas* canvas = Target->canvas();
    if (!material || !canvas) return;
    // A target queue of 3000 gives 3001 for RenderType 1 and 2999 for any other value.
    const int q = material->renderQueue() + (RenderType == 1 ? 1 : -1);
    if (q == _lastQueue && !RenderNextLateUpdate) return;
    _lastQueue = q;
    for (engine::Renderer* r : _renderers) {
        if (!r->alive()) continue;
        r->sortingOrder = canvas->sortingOrder();
        if (const auto shared = r->sharedMaterial()) shared->renderQueue(q);
    }
}

}  // namespace vorn
