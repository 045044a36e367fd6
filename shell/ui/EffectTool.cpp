/*
 * Runs per-frame effects behind the shared activeTool switch, working on the transform that the
 * base Awake stores. The delay hides the children in Awake, sets its timer in Start and counts
 * down in Update until it reveals them; the spin applies one small turn per frame. A derived Awake
 * must call the base one first, because the children are reached through trans.
 */
#include "shell/ui/EffectTool.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

VORN_COMPONENT(vorn::EffectTool, engine::Field("activeTool", &vorn::EffectTool::activeTool))
VORN_COMPONENT(vorn::EffectDelay, engine::Field("activeTool", &vorn::EffectDelay::activeTool),
               engine::Field("delayTime", &vorn::EffectDelay::delayTime))
VORN_COMPONENT(vorn::EffectRotation, engine::Field("activeTool", &vorn::EffectRotation::activeTool),
               engine::Field("worldSpace", &vorn::EffectRotation::worldSpace),
               engine::Field("rotationValue", &vorn::EffectRotation::rotationValue))

namespace vorn {

void EffectTool::Awake() { trans = transform(); }

void EffectDelay::Awake() {
    EffectTool::Awake();
    ShowChildren(false);
}

void EffectDelay::ShowChildren(bool show) {
    for (int i = 0; i < trans->childCount(); ++i) trans->GetChild(i)->gameObject()->SetActive(show);
}

void EffectDelay::OnEnable() {
    // The first enable comes before the first frame; later ones start the delay over.
    if (isExecuteStart) restart();
}

void EffectDelay::Start() {
    isExecuteStart = true;
    _timer = delayTime;
    // With no delay the children appear here, without waiting for an Update.
    if (delayTime <= 0) {
        ShowChildren(true);
        _done = true;
    }
}

void EffectDelay::Update() {
    if (_done || !activeTool) return;
    // With delayTime 0.5 and frames of 0.2 s the timer goes 0.3, 0.1, -0.1, so the third frame
    // reveals.
    _timer -= engine::Time::deltaTime();
    if (_timer <= 0) {
        ShowChildren(true);
        _done = true;
    }
}

// Switches activeTool back on as well, so re-enabling the component also ends an earlier stop().
void EffectDelay::restart() {
    activeTool = true;
    _timer = delayTime;
    _done = false;
    ShowChildren(false);
}

// _timer keeps its value, so the countdown is paused and not reset.
void EffectDelay::stop() { activeTool = false; }

void EffectRotation::Update() {
    if (!activeTool) return;
    const engine::Quaternion turn = engine::Quaternion::Euler(rotationValue * engine::Time::deltaTime());
    // The order of the product picks the axes: the turn on the left rotates about the world's, on
    // the right about the object's own.
    if (worldSpace) trans->rotation(turn * trans->rotation());
    else trans->localRotation(trans->localRotation() * turn);
}

}  // namespace vorn
