#pragma once
// Components live on a GameObject and receive the engine's lifecycle calls. `Behaviour` adds the enabled
// switch, the per-frame calls and step-wise routines; most shell components derive from it.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The registered type name ("Image", "UpdateWork"), or the C++ type's name when unregistered.
    virtual std::string typeName() const;

    template <typename T>
    T* GetComponent() const;
    Component* GetComponent(std::string_view typeName) const;

    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    // Given to Destroy: still alive, gone at the end of the frame.
    bool destroyScheduled() const { return destroyScheduled_; }

    // Lifecycle, called by the engine. Awake once when the object first is active; OnDestroy once.
    // Public so the frame loop can tell at compile time which calls a type overrides.
    virtual void Awake() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool destroyScheduled_ = false;
};

// Which of the per-frame calls a type overrides, found at compile time so the frame loop only visits
// components that do something in each phase.
enum PhaseFlags : unsigned {
    kPhaseUpdate = 1u << 0,
    kPhaseLateUpdate = 1u << 1,
    kPhaseFixedUpdate = 1u << 2,
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void enabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    using RoutineId = unsigned long long;
    // Starts a routine on this component; it runs at once up to its first wait. The id stops it alone.
    RoutineId StartRoutine(Routine routine);
    // Stops one routine of this component (with the child routines it awaits); an ended one is ignored.
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Runs `routine` after `seconds` of game time (the engine's Invoke).
    void Invoke(std::function<void()> fn, float seconds);

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Set by AddComponent from the concrete type; see PhaseFlags.
    unsigned phaseFlags_ = kPhaseUpdate | kPhaseLateUpdate | kPhaseFixedUpdate;

private:
    friend class World;
    bool enabled_ = true;
    bool started_ = false;
    bool listed_ = false;       // in the world's per-phase lists
    int slots_[3] = {-1, -1, -1};
};

using MonoBehaviour = Behaviour;

// A type that does not declare a phase function (itself or through a base other than Behaviour) still names
// Behaviour's, whose member pointer type names Behaviour as the class. A function the type hides (private
// or overloaded) cannot be inspected and counts as overridden.
template <typename T>
constexpr unsigned PhaseFlagsOf() {
    unsigned f = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if constexpr (!requires { &T::Update; }) f |= kPhaseUpdate;
        else if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) f |= kPhaseUpdate;
        if constexpr (!requires { &T::LateUpdate; }) f |= kPhaseLateUpdate;
        else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) f |= kPhaseLateUpdate;
        if constexpr (!requires { &T::FixedUpdate; }) f |= kPhaseFixedUpdate;
        else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) f |= kPhaseFixedUpdate;
    }
    return f;
}

}  // namespace engine
