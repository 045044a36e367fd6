#pragma once
// Restarts a looping effect by switching its object off and on once per period: the longest particle
// duration + start delay or animator clip below it, unless `CirculateTime` is set; at once when
// `ManualRender` is set. An effect nobody sees is left alone.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Renderer;
}

namespace vorn {

class RenderCirculateActive : public engine::Behaviour {
public:
    float CirculateTime = -1;
    bool ManualRender = false;
    std::vector<engine::Renderer*> _renderer;
    float _passTime = 0;

    void Start() override;
    void Update() override;
};

}  // namespace vorn
