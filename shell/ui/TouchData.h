#pragma once
// A touch as the UI code keeps it: the engine's touch and when it was seen.
#include "engine/core/Input.h"

namespace vorn {

struct TouchData {
    engine::Touch touch;
    float timeStamp = 0;
};

}  // namespace vorn
