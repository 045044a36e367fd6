#pragma once
// A light of the scene: kind, colour, intensity and, for point and spot lights, the range it reaches.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType : int { Spot = 0, Directional = 1, Point = 2, Area = 3 };

class Light final : public Behaviour {
public:
    std::string typeName() const override { return "Light"; }
    LightType type = LightType::Point;
    float range = 10;
    float intensity = 1;
    Color color = Color::white();
};

}  // namespace engine
