#pragma once
// Counts its frames and removes itself on its second one: a marker that something lived through a frame.
#include "engine/core/Component.h"

namespace vorn {

class CheckFrame : public engine::Behaviour {
public:
    int frameCnt = 0;
    void Update() override;
};

}  // namespace vorn
