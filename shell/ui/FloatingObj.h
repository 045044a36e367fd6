#pragma once
// Floats its object around where it was placed: an ellipse of offset.x by offset.y in the local x/y plane,
// once round every `frequency` seconds (the field is a period, whatever its name), from a random point.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vorn {

class FloatingObj : public engine::Behaviour {
public:
    engine::Vector3 offset;
    float frequency = 1;
    bool playAwake = true;
    engine::Vector3 originPosition;
    float tick = 0;
    float amplitude = 0;
    bool animate = false;

    void Awake() override;
    void FixedUpdate() override;
    // Back to the origin, floating on.
    void Play();
    // Back to the origin, floating off.
    void Stop();
};

}  // namespace vorn
