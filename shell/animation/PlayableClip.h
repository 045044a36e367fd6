#pragma once
// Loops one clip on its object through a graph of its own, built on enable and destroyed on disable; with
// ResetTimeOnEnable off the clip continues where it stopped.
#include <memory>
#include <vector>

#include "engine/animation/AnimationPlayables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Playable.h"
#include "engine/assets/AnimationClip.h"
#include "engine/core/Component.h"

namespace vorn {

class PlayableClip : public engine::Behaviour {
public:
    std::shared_ptr<engine::AnimationClip> Clip;
    bool ResetTimeOnEnable = true;

    engine::PlayableGraph _graph;
    engine::AnimationClipPlayable _clipPlayable;
    engine::Ref<engine::Animator> _animator;
    double _lastTime = 0;
    bool _init = false;

    void Init();
    // Lets the editor's animation preview list the clip.
    void GetAnimationClips(std::vector<std::shared_ptr<engine::AnimationClip>>& results) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vorn
