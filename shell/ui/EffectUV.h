#pragma once
// Scrolls the main texture of its renderer's material: the offset moves by the scroll speed per second and
// steps back by 10 whenever a coordinate passes ±10, so it never grows without bound.
#include <memory>

#include "engine/core/Math.h"
#include "shell/ui/EffectTool.h"

namespace engine {
class Material;
}

namespace vorn {

class EffectUV : public EffectTool {
public:
    std::shared_ptr<engine::Material> _mainMaterial;
    float scrollStartX = 0, scrollStartY = 0;
    float scrollSpeedX = 0, scrollSpeedY = 0;
    float _scrollX = 0, _scrollY = 0;
    engine::Vector2 cacheVec;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void restart() override;
};

}  // namespace vorn
