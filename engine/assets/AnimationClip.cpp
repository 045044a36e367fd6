/*
 * Evaluates keyframe curves and keeps a clip's keys and events sorted by time. SetCurve does the
 * sorting that Evaluate's binary search depends on, and both SetCurve and AddEvent can lengthen
 * the clip but never shorten it.
 */
#include "engine/assets/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // For a time strictly between the first and last key, hi is the first later key, so hi - 1
    // exists too.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt below.
    // Flat keys (0, 0) and (2, 10) at time 0.5 give s = 0.25, h01 = 0.15625 and the value 1.5625.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void AnimationClip::SetCurve(std::string path, std::string type, std::string propertyName, AnimationCurve curve) {
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const Keyframe& x, const Keyframe& y) { return x.time < y.time; });
    if (!curve.keys.empty()) length_ = std::max(length_, curve.keys.back().time);
    for (auto& c : curves_) {
        if (c.path == path && c.type == type && c.propertyName == propertyName) {
            c.curve = std::move(curve);
            return;
        }
    }
    curves_.push_back({std::move(path), std::move(type), std::move(propertyName), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent e) {
    length_ = std::max(length_, e.time);
    // An event goes behind those of equal time, so they keep the order they were added in.
    auto pos = std::upper_bound(events_.begin(), events_.end(), e.time,
                                [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(pos, std::move(e));
}

}  // namespace engine
