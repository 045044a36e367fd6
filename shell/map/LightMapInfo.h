#pragma once
// Restores a renderer's baked-light settings when the object is created (the light baking stores them in
// the map scene).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Renderer;
}

namespace vorn {

class LightMapInfo : public engine::Component {
public:
    engine::Renderer* renderer = nullptr;
    int index = -1;
    engine::Vector4 st{1, 1, 0, 0};  // light-map coordinates: scale x, scale y, offset x, offset y

    void Awake() override;
};

}  // namespace vorn
