/*
 * The methods here look the handle up in the one PlayableStore, then read or change the record
 * they find, so a handle itself holds no output state. Copies of a handle therefore see the same
 * output. When the output is gone the lookup gives null: getters return an empty or zero value and
 * setters do nothing, so callers need no validity check first.
 */
#include "engine/animation/PlayableOutput.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/PlayableStore.h"

namespace engine {
namespace {
PlayableStore& S() { return PlayableStore::Get(); }
}  // namespace

bool PlayableOutput::IsOutputValid() const { return S().Find(*this) != nullptr; }

PlayableGraph PlayableOutput::GetGraph() const {
    auto* o = S().Find(*this);
    return o ? o->graph : PlayableGraph();
}
std::string PlayableOutput::GetEditorName() const {
    auto* o = S().Find(*this);
    return o ? o->name : std::string();
}

Playable PlayableOutput::GetSourcePlayable() const {
    auto* o = S().Find(*this);
    return o ? o->source : Playable();
}

// Stores both values without checking them. The port defaults to 0 in the declaration, so
// SetSourceOutputPort(2) followed by SetSourcePlayable(p) leaves port 0; pass both together or set
// the port last.
void PlayableOutput::SetSourcePlayable(Playable source, int port) const {
    auto* o = S().Find(*this);
    if (!o) return;
    o->source = source;
    o->sourcePort = port;
}

int PlayableOutput::GetSourceOutputPort() const {
    auto* o = S().Find(*this);
    return o ? o->sourcePort : 0;
}
void PlayableOutput::SetSourceOutputPort(int port) const {
    if (auto* o = S().Find(*this)) o->sourcePort = port;
}
// A dead handle reads as 0, whereas a new output's record starts at weight 1.
float PlayableOutput::GetWeight() const {
    auto* o = S().Find(*this);
    return o ? o->weight : 0.f;
}
void PlayableOutput::SetWeight(float weight) const {
    if (auto* o = S().Find(*this)) o->weight = weight;
}
Object* PlayableOutput::GetUserData() const {
    auto* o = S().Find(*this);
    return o ? o->userData.get() : nullptr;
}
void PlayableOutput::SetUserData(Object* value) const {
    if (auto* o = S().Find(*this)) o->userData = value;
}
Object* PlayableOutput::GetReferenceObject() const {
    auto* o = S().Find(*this);
    return o ? o->referenceObject.get() : nullptr;
}
void PlayableOutput::SetReferenceObject(Object* value) const {
    if (auto* o = S().Find(*this)) o->referenceObject = value;
}

void PlayableOutput::AddNotificationReceiver(std::shared_ptr<INotificationReceiver> receiver) const {
    auto* o = S().Find(*this);
    if (!o || !receiver) return;
    // Receivers are compared by pointer, so adding the same one twice keeps one entry and a single
    // removal is enough.
    if (std::find(o->receivers.begin(), o->receivers.end(), receiver) == o->receivers.end())
        o->receivers.push_back(std::move(receiver));
}

void PlayableOutput::RemoveNotificationReceiver(const std::shared_ptr<INotificationReceiver>& receiver) const {
    if (auto* o = S().Find(*this)) std::erase(o->receivers, receiver);
}

// Returns a copy of the list; changing it does not change who is notified.
std::vector<std::shared_ptr<INotificationReceiver>> PlayableOutput::GetNotificationReceivers() const {
    auto* o = S().Find(*this);
    return o ? o->receivers : std::vector<std::shared_ptr<INotificationReceiver>>{};
}

// Only queues the notification on the record; no receiver is called from here.
void PlayableOutput::PushNotification(Playable origin, std::shared_ptr<INotification> notification,
                                      Object* context) const {
    auto* o = S().Find(*this);
    if (!o || !notification) return;
    o->pending.push_back({origin, std::move(notification), Ref<Object>(context)});
}

AnimationPlayableOutput AnimationPlayableOutput::Create(PlayableGraph graph, std::string name, Animator* target) {
    // For a dead graph NewOutput returns the null handle, SetTarget then finds no record, and the
    // caller gets an invalid output back.
    AnimationPlayableOutput out(S().NewOutput(graph, std::move(name)));
    out.SetTarget(target);
    return out;
}

Animator* AnimationPlayableOutput::GetTarget() const {
    auto* o = S().Find(*this);
    return o ? o->target.get() : nullptr;
}

void AnimationPlayableOutput::SetTarget(Animator* target) const {
    if (auto* o = S().Find(*this)) o->target = target;
}

}  // namespace engine
