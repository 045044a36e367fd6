/*
 * Runs an animator's own playable graph and maps bone paths to body parts. The graph exists only
 * while there is a controller and the component is enabled: enabling builds it, disabling or
 * destroying tears it down, and a new controller does both in turn. The speed is stored here as
 * well as on the node, so it survives a rebuild.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/PlayableOutput.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

VORN_COMPONENT(engine::Animator,
               engine::Property("runtimeAnimatorController", &Animator::runtimeAnimatorController,
                                &Animator::runtimeAnimatorController),
               engine::Property("speed", &Animator::speed, &Animator::speed))

void Animator::runtimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    // Setting the same controller again must not restart what is playing.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    // The old graph has to go first, because BuildOwnGraph does nothing while one is valid.
    DestroyOwnGraph();
    if (isActiveAndEnabled()) BuildOwnGraph();
}

void Animator::speed(float value) {
    speed_ = value;
    if (ownController_.IsValid()) ownController_.SetSpeed(value);
}

bool Animator::Play(std::string_view stateName, int layer) {
    return ownController_.IsValid() && ownController_.Play(stateName, layer);
}

void Animator::SetBodyPart(std::string path, AvatarMaskBodyPart part) {
    auto it = std::find_if(parts_.begin(), parts_.end(), [&](const PartEntry& e) { return e.path == path; });
    if (it != parts_.end()) it->part = part;
    else parts_.push_back({std::move(path), part});
    // Body parts are stored with the bindings when a path is first bound, so a changed mapping
    // shows only after binding again.
    Rebind();
}

AvatarMaskBodyPart Animator::GetBodyPart(std::string_view path) const {
    if (path.empty()) return AvatarMaskBodyPart::Root;
    // The longest mapped path that is the bone itself or one of its ancestors.
    const PartEntry* best = nullptr;
    for (const auto& e : parts_) {
        // The slash test keeps whole names apart: "Hips/Spine" covers "Hips/Spine/Chest" but not
        // "Hips/Spine2".
        const bool covers = e.path == path ||
                            (path.size() > e.path.size() && path.compare(0, e.path.size(), e.path) == 0 &&
                             path[e.path.size()] == '/');
        if (covers && (!best || e.path.size() > best->path.size())) best = &e;
    }
    return best ? best->part : AvatarMaskBodyPart::Body;
}

bool Animator::BeginPose(std::uint64_t frame) {
    if (poseFrame_ == frame) return false;
    poseFrame_ = frame;
    return true;
}

void Animator::OnEnable() {
    activeAndEnabled_ = true;
    BuildOwnGraph();
}

void Animator::OnDisable() {
    activeAndEnabled_ = false;
    DestroyOwnGraph();
}

void Animator::OnDestroy() {
    activeAndEnabled_ = false;
    DestroyOwnGraph();
}

void Animator::BuildOwnGraph() {
    if (!controller_ || ownGraph_.IsValid()) return;
    ownGraph_ = PlayableGraph::Create(gameObject() ? gameObject()->name() : std::string());
    ownController_ = AnimatorControllerPlayable::Create(ownGraph_, controller_);
    ownController_.SetSpeed(speed_);
    auto output = AnimationPlayableOutput::Create(ownGraph_, "Animator", this);
    output.SetSourcePlayable(ownController_);
    ownGraph_.Play();
}

void Animator::DestroyOwnGraph() {
    if (ownGraph_.IsValid()) ownGraph_.Destroy();
    // Clearing the handles makes a second call, such as OnDestroy after OnDisable, do nothing.
    ownGraph_ = {};
    ownController_ = {};
}

}  // namespace engine
