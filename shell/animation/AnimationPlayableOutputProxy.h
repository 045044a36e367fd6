/*
 * Gives scripts one object for an animation output. Create makes the output in a graph and stores
 * its handle, and the other methods forward to that handle, so Create has to come first. They are
 * const because they leave the handle alone and act on the output behind it. Sources can be given
 * as a general node, a mixer or a clip, under separate names for the typed forms.
 */
#pragma once
// A script-facing object over one animation output.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/PlayableOutput.h"
#include "shell/animation/AnimationMixerPlayableProxy.h"

namespace vorn {

class AnimationPlayableOutputProxy {
public:
    engine::AnimationPlayableOutput _output;

    // Calling it again swaps the handle and does not destroy the earlier output.
    void Create(engine::PlayableGraph graph, std::string name, engine::Animator* target) {
        _output = engine::AnimationPlayableOutput::Create(graph, std::move(name), target);
    }
    engine::PlayableOutput GetPlayableOutput() const { return _output; }
    engine::Animator* GetTarget() const { return _output.GetTarget(); }
    void SetTarget(engine::Animator* target) const { _output.SetTarget(target); }
    engine::Playable GetSourcePlayable() const { return _output.GetSourcePlayable(); }
    void SetSourcePlayable(engine::Playable source) const { _output.SetSourcePlayable(source); }
    // Selects the source and its output port in one call; the form above leaves the port to the
    // engine.
    void SetSourcePlayable(engine::Playable source, int port) const { _output.SetSourcePlayable(source, port); }
    // Takes the proxy and unwraps its node, while the form with a port below takes the engine
    // handle itself.
    void SetSourcePlayableMix(const AnimationMixerPlayableProxy& mixer) const { _output.SetSourcePlayable(mixer._mixer); }
    void SetSourcePlayableMix(engine::AnimationMixerPlayable mixer, int port) const { _output.SetSourcePlayable(mixer, port); }
    void SetSourcePlayableClip(engine::AnimationClipPlayable clip) const { _output.SetSourcePlayable(clip); }
    void SetSourcePlayableClip(engine::AnimationClipPlayable clip, int port) const { _output.SetSourcePlayable(clip, port); }
    int GetSourceOutputPort() const { return _output.GetSourceOutputPort(); }
    void SetSourceOutputPort(int port) const { _output.SetSourceOutputPort(port); }
    float GetWeight() const { return _output.GetWeight(); }
    void SetWeight(float weight) const { _output.SetWeight(weight); }
    engine::Object* GetUserData() const { return _output.GetUserData(); }
    void SetUserData(engine::Object* value) const { _output.SetUserData(value); }
    engine::Object* GetReferenceObject() const { return _output.GetReferenceObject(); }
    void SetReferenceObject(engine::Object* value) const { _output.SetReferenceObject(value); }
    bool IsOutputNull() const { return _output.IsOutputNull(); }
    bool IsOutputValid() const { return _output.IsOutputValid(); }
    void AddNotificationReceiver(std::shared_ptr<engine::INotificationReceiver> r) const {
        _output.AddNotificationReceiver(std::move(r));
    }
    void RemoveNotificationReceiver(const std::shared_ptr<engine::INotificationReceiver>& r) const {
        _output.RemoveNotificationReceiver(r);
    }
    // The vector belongs to the caller, and its entries share ownership of the receivers.
    std::vector<std::shared_ptr<engine::INotificationReceiver>> GetNotificationReceivers() const {
        return _output.GetNotificationReceivers();
    }
    void PushNotification(engine::Playable origin, std::shared_ptr<engine::INotification> n, engine::Object* context) const {
        _output.PushNotification(origin, std::move(n), context);
    }
};

}  // namespace vorn
