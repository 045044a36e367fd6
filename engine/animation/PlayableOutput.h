/*
 * An output is handled through a small value, a slot index plus a version, that can be copied
 * freely while the real state stays in PlayableStore. The setters are const because they change
 * the stored record and leave the handle as it was. AnimationPlayableOutput adds no data of its
 * own, only access to the animator kept in the same record, so converting between the two types
 * loses nothing.
 */
#pragma once
// An output feeds the pose of one node of its graph to an animator, weighted against what the animator
// shows without it. Notifications pushed through an output reach its receivers after the output's next
// evaluation, in the order pushed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Playable.h"
#include "engine/core/Object.h"

namespace engine {

class Animator;

class INotification {
public:
    virtual ~INotification() = default;
    // Returns a view, so the text behind it must outlive the caller's use of it.
    virtual std::string_view id() const = 0;
};

class INotificationReceiver {
public:
    virtual ~INotificationReceiver() = default;
    virtual void OnNotify(Playable origin, const INotification& notification, Object* context) = 0;
};

class PlayableOutput {
public:
    PlayableOutput() = default;
    static PlayableOutput Null() { return {}; }

    // Null and invalid differ: after an output is destroyed its old handle still has a nonzero
    // version, so this is false and IsOutputValid is false too.
    bool IsOutputNull() const { return version_ == 0; }
    bool IsOutputValid() const;
    PlayableGraph GetGraph() const;
    std::string GetEditorName() const;

    Playable GetSourcePlayable() const;
    void SetSourcePlayable(Playable source, int port = 0) const;
    int GetSourceOutputPort() const;
    void SetSourceOutputPort(int port) const;
    float GetWeight() const;
    void SetWeight(float weight) const;
    Object* GetUserData() const;
    void SetUserData(Object* value) const;
    Object* GetReferenceObject() const;
    void SetReferenceObject(Object* value) const;

    void AddNotificationReceiver(std::shared_ptr<INotificationReceiver> receiver) const;
    void RemoveNotificationReceiver(const std::shared_ptr<INotificationReceiver>& receiver) const;
    std::vector<std::shared_ptr<INotificationReceiver>> GetNotificationReceivers() const;
    void PushNotification(Playable origin, std::shared_ptr<INotification> notification, Object* context = nullptr) const;

    std::uint32_t index() const { return index_; }
    std::uint32_t version() const { return version_; }
    // Compares identity without a lookup, so two handles to the same destroyed output are still
    // equal.
    bool operator==(const PlayableOutput& o) const { return index_ == o.index_ && version_ == o.version_; }

protected:
    friend struct PlayableStore;
    PlayableOutput(std::uint32_t index, std::uint32_t version) : index_(index), version_(version) {}
    std::uint32_t index_ = 0;
    std::uint32_t version_ = 0;
};

class AnimationPlayableOutput : public PlayableOutput {
public:
    AnimationPlayableOutput() = default;
    // Wraps the handle as it is, with no check that the output is alive or has a target.
    explicit AnimationPlayableOutput(PlayableOutput o) : PlayableOutput(o) {}
    static AnimationPlayableOutput Create(PlayableGraph graph, std::string name, Animator* target);

    Animator* GetTarget() const;
    void SetTarget(Animator* target) const;
};

}  // namespace engine
