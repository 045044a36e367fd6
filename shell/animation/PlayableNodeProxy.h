/*
 * Shares one set of node operations among the proxies without virtual calls: the proxy type is
 * passed in as Derived, and each method asks it for its node through Node(). The base stores
 * nothing itself, so after a proxy's Create the next call already works on the new node. Methods
 * that change the node are const because a Playable is a handle: the returned copy refers to the
 * same node, and the proxy object itself does not change.
 */
#pragma once
// The node operations shared by the node proxies: each forwards to the engine's operation of the same
// name on the node the proxy holds (Derived::Node()), arguments and results unchanged.
#include <memory>

#include "engine/animation/AnimationPlayables.h"
#include "engine/animation/Playable.h"

namespace vorn {

template <class Derived>
class PlayableNodeProxy {
public:
    // The proxy's typed handle comes back as a general Playable, which can be passed wherever any
    // node is accepted.
    engine::Playable GetPlayable() const { return Node(); }
    // Returns the index of the new input, or a negative number when the engine refuses the source,
    // so check it before using it as a port.
    int AddInput(engine::Playable source, int sourceOutputIndex, float weight) const {
        return Node().AddInput(source, sourceOutputIndex, weight);
    }
    // The Clip forms differ from the general ones only in their parameter type, and have names of
    // their own instead of being overloads.
    int AddInputClip(engine::AnimationClipPlayable source, int sourceOutputIndex, float weight) const {
        return Node().AddInput(source, sourceOutputIndex, weight);
    }
    // False means that no connection was made, for instance because the source's output is already
    // taken.
    bool ConnectInput(int inputIndex, engine::Playable source, int sourceOutputIndex, float weight) const {
        return Node().ConnectInput(inputIndex, source, sourceOutputIndex, weight);
    }
    bool ConnectInputClip(int inputIndex, engine::AnimationClipPlayable source, int sourceOutputIndex, float weight) const {
        return Node().ConnectInput(inputIndex, source, sourceOutputIndex, weight);
    }
    void DisConnectInput(int inputPort) const { Node().DisconnectInput(inputPort); }
    void SetInputWeight(int inputIndex, float weight) const { Node().SetInputWeight(inputIndex, weight); }
    // Picks the input by its connected node instead of its index; MixerClipProxyOps converts a
    // clip to Playable to reach this form.
    void SetInputWeight(engine::Playable input, float weight) const { Node().SetInputWeight(input, weight); }
    void SetInputWeightClip(engine::AnimationClipPlayable input, float weight) const { Node().SetInputWeight(input, weight); }
    float GetInputWeight(int inputIndex) const { return Node().GetInputWeight(inputIndex); }
    engine::Playable GetInput(int inputPort) const { return Node().GetInput(inputPort); }
    engine::Playable GetOutput(int outputPort) const { return Node().GetOutput(outputPort); }
    int GetInputCount() const { return Node().GetInputCount(); }
    void SetInputCount(int count) const { Node().SetInputCount(count); }
    int GetOutputCount() const { return Node().GetOutputCount(); }
    void SetOutputCount(int count) const { Node().SetOutputCount(count); }
    engine::PlayableGraph GetGraph() const { return Node().GetGraph(); }
    void Play() const { Node().Play(); }
    void Pause() const { Node().Pause(); }
    engine::PlayState GetPlayState() const { return Node().GetPlayState(); }
    double GetTime() const { return Node().GetTime(); }
    void SetTime(double time) const { Node().SetTime(time); }
    double GetPreviousTime() const { return Node().GetPreviousTime(); }
    double GetSpeed() const { return Node().GetSpeed(); }
    void SetSpeed(double speed) const { Node().SetSpeed(speed); }
    double GetDuration() const { return Node().GetDuration(); }
    void SetDuration(double duration) const { Node().SetDuration(duration); }
    double GetDelay() const { return Node().GetDelay(); }
    void SetDelay(double delay) const { Node().SetDelay(delay); }
    bool IsDelayed() const { return Node().IsDelayed(); }
    float GetLeadTime() const { return Node().GetLeadTime(); }
    void SetLeadTime(float value) const { Node().SetLeadTime(value); }
    bool IsDone() const { return Node().IsDone(); }
    void SetDone(bool value) const { Node().SetDone(value); }
    bool GetPropagateSetTime() const { return Node().GetPropagateSetTime(); }
    void SetPropagateSetTime(bool value) const { Node().SetPropagateSetTime(value); }
    engine::PlayableTraversalMode GetTraversalMode() const { return Node().GetTraversalMode(); }
    void SetTraversalMode(engine::PlayableTraversalMode mode) const { Node().SetTraversalMode(mode); }
    bool IsNull() const { return Node().IsNull(); }
    bool IsValid() const { return Node().IsValid(); }
    // The proxy keeps its handle afterwards, so IsValid is the way to tell that the node is gone.
    void Destroy() const { Node().Destroy(); }
    void SetAnimatedProperties(std::shared_ptr<engine::AnimationClip> clip) const {
        Node().SetAnimatedProperties(std::move(clip));
    }

private:
    // The cast makes the call find Derived's own public Node(). A proxy that declared none would
    // find this one again and recurse without end.
    engine::Playable Node() const { return static_cast<const Derived&>(*this).Node(); }
};

}  // namespace vorn
