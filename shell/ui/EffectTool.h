#pragma once
// Small effect scripts placed on effect objects: a base with an on/off switch, a delayed reveal of the
// children and a constant spin.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace vorn {

class EffectTool : public engine::Behaviour {
public:
    bool activeTool = true;
    engine::Transform* trans = nullptr;  // own transform

    void Awake() override;
    virtual void restart() { activeTool = true; }
    virtual void stop() { activeTool = false; }
};

// Hides its direct children when created and shows them delayTime seconds after its first frame; again
// each time it is re-enabled.
class EffectDelay : public EffectTool {
public:
    float delayTime = 0;
    float _timer = 0;
    bool _done = false;
    bool isExecuteStart = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void restart() override;
    void stop() override;

private:
    void ShowChildren(bool show);
};

// Turns by rotationValue degrees per second, about world axes when worldSpace, else its own.
class EffectRotation : public EffectTool {
public:
    bool worldSpace = false;
    engine::Vector3 rotationValue{0, 360, 0};

    void Update() override;
};

}  // namespace vorn
