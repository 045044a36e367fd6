#pragma once
// The animation node kinds: a clip node samples one clip at its local time, a mixer blends its inputs by
// weight, a layer mixer stacks its inputs as layers (override or additive, optionally masked by body part),
// and a controller node plays the states of an animator controller. A typed handle made from a node of
// another kind is the null handle.
#include <memory>
#include <string_view>

#include "engine/animation/Playable.h"

namespace engine {

class AnimationClip;
class AnimatorController;
class AvatarMask;

class AnimationClipPlayable : public Playable {
public:
    AnimationClipPlayable() = default;
    explicit AnimationClipPlayable(Playable p);
    static AnimationClipPlayable Create(PlayableGraph graph, std::shared_ptr<AnimationClip> clip);

    std::shared_ptr<AnimationClip> GetAnimationClip() const;
    bool GetApplyFootIK() const;
    void SetApplyFootIK(bool value) const;
    bool GetApplyPlayableIK() const;
    void SetApplyPlayableIK(bool value) const;
};

class AnimationMixerPlayable : public Playable {
public:
    AnimationMixerPlayable() = default;
    explicit AnimationMixerPlayable(Playable p);
    // With normaliseWeights the weights of the connected inputs are scaled to add up to one.
    static AnimationMixerPlayable Create(PlayableGraph graph, int inputCount = 0, bool normalizeWeights = false);
};

class AnimationLayerMixerPlayable : public Playable {
public:
    AnimationLayerMixerPlayable() = default;
    explicit AnimationLayerMixerPlayable(Playable p);
    static AnimationLayerMixerPlayable Create(PlayableGraph graph, int inputCount = 0);

    bool IsLayerAdditive(unsigned layerIndex) const;
    void SetLayerAdditive(unsigned layerIndex, bool value) const;
    // The layer then touches only the bones the mask lets through (a copy of the mask is kept).
    void SetLayerMaskFromAvatarMask(unsigned layerIndex, const AvatarMask& mask) const;
};

class AnimatorControllerPlayable : public Playable {
public:
    AnimatorControllerPlayable() = default;
    explicit AnimatorControllerPlayable(Playable p);
    // Each layer starts in its default state (the first one when none is named).
    static AnimatorControllerPlayable Create(PlayableGraph graph, std::shared_ptr<AnimatorController> controller);

    std::shared_ptr<AnimatorController> GetController() const;
    int GetLayerCount() const;
    // Switches a layer (−1: the first layer that has the state) to the state at once, from the start.
    // False when no such state exists.
    bool Play(std::string_view stateName, int layer = -1) const;
    std::string_view GetCurrentStateName(int layer) const;
};

}  // namespace engine
