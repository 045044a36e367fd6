/*
 * Scales the range and intensity of the point lights below its object when Action is called.
 */
#include "shell/ui/AutoLight.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"

VORN_COMPONENT(vorn::AutoLight, engine::Field("RangeFactor", &vorn::AutoLight::RangeFactor),
               engine::Field("IndensityFactor", &vorn::AutoLight::IndensityFactor))

namespace vorn {

void AutoLight::Action() {
    for (engine::Light* light : gameObject()->GetComponentsInChildren<engine::Light>(true)) {
        if (light->type != engine::LightType::Point) continue;
        // Multiplies the current value, so calls add up: at 0.8, a range of 10 becomes 8, then
        // 6.4.
        light->range *= RangeFactor;
        light->intensity *= IndensityFactor;
    }
}

}  // namespace vorn
