/*
 * Gives scripts one object for a plain mixer: Create fills _mixer, and the inherited node
 * operations reach it through Node().
 */
#pragma once
// A script-facing object over one mixer node.
#include "engine/animation/AnimationPlayables.h"
#include "shell/animation/MixerClipProxyOps.h"

namespace vorn {

class AnimationMixerPlayableProxy : public MixerClipProxyOps<AnimationMixerPlayableProxy> {
public:
    engine::AnimationMixerPlayable _mixer;

    // Replaces the held handle without destroying an earlier node.
    void Create(engine::PlayableGraph graph, int inputCount, bool normalizeWeights) {
        _mixer = engine::AnimationMixerPlayable::Create(graph, inputCount, normalizeWeights);
    }

    engine::Playable Node() const { return _mixer; }
};

}  // namespace vorn
