/*
 * Looks up states by name within a layer and gathers the distinct clips a controller uses.
 */
#include "engine/assets/AnimatorController.h"

#include <algorithm>

namespace engine {

// The result points into `states`, so changing that vector can invalidate it. Of states sharing a
// name the first wins.
const AnimatorState* AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (const auto& s : states) {
        if (s.name == stateName) return &s;
    }
    return nullptr;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (const auto& layer : layers_) {
        for (const auto& s : layer.states) {
            if (s.motion && std::find(clips.begin(), clips.end(), s.motion) == clips.end()) clips.push_back(s.motion);
        }
    }
    return clips;
}

}  // namespace engine
