#pragma once
// Dims the point lights below it by fixed factors (for scenes lit brighter than the target device needs).
#include "engine/core/Component.h"

namespace vorn {

class AutoLight : public engine::Behaviour {
public:
    float RangeFactor = 0.8f;
    float IndensityFactor = 0.8f;

    // Every point light below: range × RangeFactor, intensity × IndensityFactor.
    void Action();
};

}  // namespace vorn
