/*
 * Gives scripts one object for a layer mixer: Create fills _mixer, the layer calls go straight to
 * it, and the general node operations come from the base classes, which reach it through Node().
 */
#pragma once
// A script-facing object over one layer mixer node.
#include "engine/animation/AnimationPlayables.h"
#include "engine/animation/AvatarMask.h"
#include "shell/animation/MixerClipProxyOps.h"

namespace vorn {

class AnimationLayerMixerPlayableProxy : public MixerClipProxyOps<AnimationLayerMixerPlayableProxy> {
public:
    engine::AnimationLayerMixerPlayable _mixer;

    void Create(engine::PlayableGraph graph, int inputCount) {
        _mixer = engine::AnimationLayerMixerPlayable::Create(graph, inputCount);
    }
    bool IsLayerAdditive(unsigned layerIndex) const { return _mixer.IsLayerAdditive(layerIndex); }
    void SetLayerAdditive(unsigned layerIndex, bool value) const { _mixer.SetLayerAdditive(layerIndex, value); }
    void SetLayerMaskFromAvatarMask(unsigned layerIndex, const engine::AvatarMask& mask) const {
        _mixer.SetLayerMaskFromAvatarMask(layerIndex, mask);
    }

    // Must stay public, since PlayableNodeProxy calls it from outside this class.
    engine::Playable Node() const { return _mixer; }
};

}  // namespace vorn
