#pragma once
// Small clips and a clock for the animation tests: piecewise-linear curves (each key's tangents are the slopes of its
// neighbouring segments, so the Hermite evaluation is exact linear interpolation).
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/app/Player.h"
#include "engine/assets/AnimationClip.h"

namespace vorn::test {

// A virtual clock of a quarter second a frame, so clip times in the tables are exact.
inline engine::PlayerOptions QuarterSecondFrames() {
    engine::PlayerOptions o;
    o.virtualClock = true;
    o.virtualStep = 0.25;
    return o;
}

inline engine::AnimationCurve Linear(std::initializer_list<std::pair<float, float>> points) {
    engine::AnimationCurve c;
    for (auto [t, v] : points) c.keys.push_back({t, v, 0, 0});
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
        auto& a = c.keys[i];
        auto& b = c.keys[i + 1];
        const float slope = (b.value - a.value) / (b.time - a.time);
        a.outTangent = slope;
        b.inTangent = slope;
    }
    return c;
}

inline std::shared_ptr<engine::AnimationClip> Clip(std::string name, bool loop = false) {
    auto clip = std::make_shared<engine::AnimationClip>(std::move(name));
    clip->isLooping(loop);
    return clip;
}

}  // namespace vorn::test
