#pragma once
// The live state behind the object model: scenes, lifecycle bookkeeping, per-phase lists, destruction and
// routines. There is one world per process; the Player drives it frame by frame.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class RoutineScheduler;

class World {
public:
    static World& Get();
    World();
    ~World();

    // Destroys every object and scene and starts again with an empty active scene (tests, new Player).
    void Reset();

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    bool LoadScene(std::string_view name);
    void RegisterScene(std::string name, SceneManager::Builder builder);

    GameObject* CreateObject(std::string name, GameObject* parent);
    GameObject* FindObject(std::string_view nameOrPath) const;
    Scene* SceneOf(const GameObject* go) const;
    void Reparent(GameObject* go, GameObject* newParent);
    int SiblingIndex(const GameObject* go) const;
    void MoveSibling(GameObject* go, int index);
    void KeepAcrossLoads(GameObject* go);

    void ScheduleDestroy(GameObject* go);
    void ScheduleDestroy(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);

    // Lifecycle hooks from GameObject and Behaviour.
    void OnAttached(Component* c);
    void OnSetActive(GameObject* go, bool value);
    void OnSetEnabled(Behaviour* b, bool value);

    // Frame phases, in the order the Player calls them.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    // Routines whose awaited operation has ended go on at once (see RoutineScheduler::ResumeCompleted).
    bool RunCompletedRoutines();
    void RunLateUpdate();
    void EndOfFrame();

    // Calls fn on every active, enabled behaviour of every scene (pause, focus and quit notices).
    void Broadcast(const std::function<void(Behaviour&)>& fn, const char* what);
    // Every live root of every scene, persistent ones last.
    std::vector<GameObject*> AllRoots() const;

    RoutineScheduler& routines() { return *routines_; }
    // Runs fn, logging an exception that escapes it as the engine does, with `what` as the place.
    static void Guard(const char* what, const Component* c, const std::function<void()>& fn);

private:
    void Activate(GameObject* go);
    void Deactivate(GameObject* go);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void AddToPhases(Behaviour* b);
    void RemoveFromPhases(Behaviour* b);
    void CompactPhases();
    template <void (Behaviour::*Call)()>
    void RunPhase(int phase, const char* what);
    std::unique_ptr<GameObject> Detach(GameObject* go);
    void Bury(std::unique_ptr<Object> obj);
    void FreeBuried();

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unordered_map<std::string, SceneManager::Builder> builders_;
    std::vector<Behaviour*> phases_[3];
    bool phasesDirty_ = false;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::unique_ptr<RoutineScheduler> routines_;
    int callbackDepth_ = 0;

public:
    // Nesting depth of engine callbacks; objects destroyed inside one are freed once it returns.
    struct CallbackScope {
        World& w;
        explicit CallbackScope(World& world) : w(world) { ++w.callbackDepth_; }
        ~CallbackScope() { --w.callbackDepth_; }
    };
};

}  // namespace engine
