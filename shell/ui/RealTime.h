#pragma once
// Time that ignores the time scale: for UI that keeps moving while the game is paused or slowed.
#include "engine/core/Time.h"

namespace vorn {

struct RealTime {
    static float time() { return engine::Time::unscaledTime(); }
    static float deltaTime() { return engine::Time::unscaledDeltaTime(); }
};

}  // namespace vorn
