#pragma once
// Keeps the 3D renderers below it (effects on a UI panel) drawn just above (RenderType 1) or just below
// (any other value) the UI graphic `Target`: the canvas's sorting order and the graphic's queue ± 1.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Graphic;
class Renderer;
}  // namespace engine

namespace vorn {

class RenderQueueModifier : public engine::Behaviour {
public:
    engine::Graphic* Target = nullptr;
    int RenderType = 1;
    bool UpdateAlways = false;
    bool RenderNextLateUpdate = false;
    std::vector<engine::Renderer*> _renderers;
    int renderLen = 0;
    int _lastQueue = 0;

    // Writes the order into the renderers unless it is the one written last (and no rewrite is asked for).
    void SetRender();

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace vorn
