#pragma once
// A script-facing object over one clip node.
#include <memory>

#include "engine/animation/AnimationPlayables.h"
#include "shell/animation/PlayableNodeProxy.h"

namespace vorn {

class AnimationClipPlayableProxy : public PlayableNodeProxy<AnimationClipPlayableProxy> {
public:
    engine::AnimationClipPlayable _clip;

    // Holds a new clip node of the graph; an earlier node is replaced, not destroyed.
    void Create(engine::PlayableGraph graph, std::shared_ptr<engine::AnimationClip> clip) {
        _clip = engine::AnimationClipPlayable::Create(graph, std::move(clip));
    }
    std::shared_ptr<engine::AnimationClip> GetAnimationClip() const { return _clip.GetAnimationClip(); }
    bool GetApplyFootIK() const { return _clip.GetApplyFootIK(); }
    void SetApplyFootIK(bool value) const { _clip.SetApplyFootIK(value); }
    bool GetApplyPlayableIK() const { return _clip.GetApplyPlayableIK(); }
    void SetApplyPlayableIK(bool value) const { _clip.SetApplyPlayableIK(value); }

    engine::Playable Node() const { return _clip; }
};

}  // namespace vorn
