#pragma once
// The component the animation graph drives. Outputs that target it give it a pose each frame, which it
// writes onto the transforms and fields below its object. With a controller set it also plays that
// controller through a graph of its own (named after its object); several outputs on one animator blend
// in the order their graphs are evaluated, each by its weight.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationPlayables.h"
#include "engine/animation/AnimatorBindings.h"
#include "engine/animation/AvatarMask.h"
#include "engine/animation/Playable.h"
#include "engine/core/Component.h"

namespace engine {

class AnimatorController;

class Animator final : public Behaviour {
public:
    std::string typeName() const override { return "Animator"; }

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    void runtimeAnimatorController(std::shared_ptr<AnimatorController> controller);
    // Playback speed of the animator's own controller graph.
    float speed() const { return speed_; }
    void speed(float value);
    // The graph playing the controller; invalid without a controller or while disabled.
    PlayableGraph playableGraph() const { return ownGraph_; }
    // Plays a state of the controller at once (−1: the first layer that has it).
    bool Play(std::string_view stateName, int layer = -1);

    // Bones below the object are mapped to body parts for layer masks: a bone takes the part of its nearest
    // mapped ancestor path; the object itself is Root and everything else unmapped is Body. Rebinds.
    void SetBodyPart(std::string path, AvatarMaskBodyPart part);
    AvatarMaskBodyPart GetBodyPart(std::string_view path) const;
    // Forgets every bound property; the next evaluation binds again, taking the current values as defaults.
    void Rebind() { bindings_.Clear(); }

    AnimatorBindings& bindings() { return bindings_; }
    // True the first time it is asked in an evaluation: the pose is then the caller's to fill.
    bool BeginPose(std::uint64_t frame);
    // isActiveAndEnabled, kept by OnEnable/OnDisable so the per-frame check touches nothing else.
    bool activeAndEnabled() const { return activeAndEnabled_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BuildOwnGraph();
    void DestroyOwnGraph();

    std::shared_ptr<AnimatorController> controller_;
    float speed_ = 1;
    PlayableGraph ownGraph_;
    AnimatorControllerPlayable ownController_;
    AnimatorBindings bindings_;
    std::uint64_t poseFrame_ = 0;
    bool activeAndEnabled_ = false;
    struct PartEntry {
        std::string path;
        AvatarMaskBodyPart part;
    };
    std::vector<PartEntry> parts_;
};

}  // namespace engine
