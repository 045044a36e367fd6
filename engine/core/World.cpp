/*
 * Owns the object trees of two scenes and turns changes in them into the lifecycle callbacks of
 * their components. A behaviour enabled for the first time waits in pendingStart_ until RunStarts;
 * only started behaviours enter the per-phase lists that the frame phases walk. Leaving a list
 * blanks the slot, and EndOfFrame closes the gaps later. Destroyed objects are taken out of their
 * tree but rest in graveyard_ while callbackDepth_ is above zero, so code still on the stack can
 * finish with them.
 */
#include "engine/core/World.h"

#include "engine/core/DeathCount.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {
namespace {
// Indices into phases_, kPhaseBits and a behaviour's slots_; the order of kPhaseBits has to match
// them.
constexpr int kUpdate = 0, kLate = 1, kFixed = 2;
constexpr unsigned kPhaseBits[3] = {kPhaseUpdate, kPhaseLateUpdate, kPhaseFixedUpdate};

// Builds the place shown in a log entry, such as "Door.Update (object 'Gate')". Without a
// component, as for a scene builder, it is just `what`.
std::string Where(const char* what, const Component* c) {
    std::string s = c ? c->typeName() + "." + what : std::string(what);
    if (c && c->gameObject()) s += " (object '" + c->gameObject()->name() + "')";
    return s;
}
}  // namespace

World& World::Get() {
    static World world;
    return world;
}

World::World()
    : active_(std::make_unique<Scene>("Main")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      routines_(std::make_unique<RoutineScheduler>()) {}

// Routines end first, while the objects still exist. Unlike Reset, this doesn't go through
// DestroyNow; the scenes are freed afterwards as members.
World::~World() {
    routines_->Clear();
    graveyard_.clear();
}

// Catches everything, so a callback that throws loses only its own call and the loop around it
// goes on.
void World::Guard(const char* what, const Component* c, const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        Debug::LogException(std::current_exception(), Where(what, c));
    }
}

// Destroys roots from the back, with their callbacks, until both lists are empty. The persistent
// scene is emptied but kept, and so are the registered builders.
void World::Reset() {
    routines_->Clear();
    for (auto* scene : {active_.get(), persistent_.get()}) {
        while (!scene->roots_.empty()) DestroyNow(scene->roots_.back().get());
    }
    for (auto& p : phases_) p.clear();
    pendingStart_.clear();
    destroyQueue_.clear();
    callbackDepth_ = 0;
    FreeBuried();
    active_ = std::make_unique<Scene>("Main");
}

void World::RegisterScene(std::string name, SceneManager::Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

// An unknown name returns before anything is destroyed, so the current scene stays. Otherwise the
// active roots are destroyed at once, not at the end of the frame; persistent roots aren't
// touched.
bool World::LoadScene(std::string_view name) {
    auto it = builders_.find(std::string(name));
    if (it == builders_.end()) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return false;
    }
    while (!active_->roots_.empty()) DestroyNow(active_->roots_.back().get());
    // Has to be in place before the builder runs, because CreateObject puts new roots into
    // active_.
    active_ = std::make_unique<Scene>(std::string(name));
    // A copy, so a builder that registers the same name again doesn't replace the function it is
    // running in.
    auto builder = it->second;
    CallbackScope scope(*this);
    // An exception in the builder is logged, and the load still returns true with whatever was
    // built up to then.
    Guard("SceneBuilder", nullptr, [&] { builder(*active_); });
    return true;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->components_.push_back(std::make_unique<Transform>());
    raw->transform_ = static_cast<Transform*>(raw->components_.back().get());
    raw->transform_->gameObject_ = raw;
    // The Transform is marked as awoken by hand, so Activate won't call Awake on it.
    raw->transform_->awoken_ = true;
    // Only a root is given a scene_; for a child, SceneOf finds it through the root.
    if (parent) {
        raw->transform_->parent_ = parent->transform();
        parent->children_.push_back(std::move(go));
    } else {
        raw->scene_ = active_.get();
        active_->roots_.push_back(std::move(go));
    }
    return raw;
}

// Splits at the first slash: "A/B/C" gives first "A" and rest "B/C", so "A" must be a root and
// Transform::Find resolves the remainder. Without a slash, or with nothing after it ("A/"), the
// whole hierarchy is searched for the name. Returns null when nothing active matches.
GameObject* World::FindObject(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    const auto first = nameOrPath.substr(0, slash);
    const auto rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (auto* root : AllRoots()) {
        if (rest.empty()) {
            // By name anywhere in the hierarchy, depth first, active objects only.
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                auto* go = stack.back();
                stack.pop_back();
                // Skips the whole subtree, since nothing below an inactive object is active.
                if (!go->activeInHierarchy()) continue;
                if (go->name() == first) return go;
                // Pushed in reverse so that the first child is popped, and therefore searched,
                // first.
                for (auto it = go->children_.rbegin(); it != go->children_.rend(); ++it) stack.push_back(it->get());
            }
        } else if (root->name() == first && root->activeInHierarchy()) {
            if (auto* t = root->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::AllRoots() const {
    std::vector<GameObject*> out;
    for (auto* scene : {active_.get(), persistent_.get()})
        for (auto& r : scene->roots_) out.push_back(r.get());
    return out;
}

Scene* World::SceneOf(const GameObject* go) const {
    const Transform* root = go->transform()->root();
    return root->gameObject()->scene_;
}

// Takes `go` out of the list that owns it and hands the ownership to the caller, or null when it
// isn't listed. parent_ and scene_ are left as they were; Reparent and KeepAcrossLoads update them
// afterwards.
std::unique_ptr<GameObject> World::Detach(GameObject* go) {
    auto take = [go](std::vector<std::unique_ptr<GameObject>>& v) -> std::unique_ptr<GameObject> {
        auto it = std::find_if(v.begin(), v.end(), [go](auto& p) { return p.get() == go; });
        if (it == v.end()) return nullptr;
        auto owned = std::move(*it);
        v.erase(it);
        return owned;
    };
    if (Transform* p = go->transform()->parent()) return take(p->gameObject()->children_);
    if (go->scene_) return take(go->scene_->roots_);
    return nullptr;
}

void World::Reparent(GameObject* go, GameObject* newParent) {
    // Activity and scene both depend on the old parent chain, so they are read before it is cut.
    const bool wasActive = go->activeInHierarchy();
    Scene* scene = SceneOf(go);
    auto owned = Detach(go);
    if (!owned) return;
    if (newParent) {
        go->scene_ = nullptr;
        newParent->children_.push_back(std::move(owned));
    } else {
        // An object moved to the root level stays in its former root's scene: a child of a
        // persistent object becomes a persistent root.
        go->scene_ = scene ? scene : active_.get();
        go->scene_->roots_.push_back(std::move(owned));
    }
    go->transform()->parent_ = newParent ? newParent->transform() : nullptr;
    // Read after parent_ has changed. Callbacks run only when the new ancestors alter the
    // effective state, not on every move.
    const bool nowActive = go->activeInHierarchy();
    if (wasActive && !nowActive) Deactivate(go);
    if (!wasActive && nowActive) Activate(go);
}

// The position in the parent's child list or, for a root, in its scene's root list; 0 also when it
// isn't found.
int World::SiblingIndex(const GameObject* go) const {
    const auto& v = go->transform()->parent() ? go->transform()->parent()->gameObject()->children_
                                              : (go->scene_ ? go->scene_->roots_ : active_->roots_);
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == go) return static_cast<int>(i);
    return 0;
}

void World::MoveSibling(GameObject* go, int index) {
    auto& v = go->transform()->parent() ? go->transform()->parent()->gameObject()->children_
                                        : (go->scene_ ? go->scene_->roots_ : active_->roots_);
    auto it = std::find_if(v.begin(), v.end(), [go](auto& p) { return p.get() == go; });
    if (it == v.end()) return;
    auto owned = std::move(*it);
    v.erase(it);
    // Clamped after the removal, so `index` is the final position. With A, B, C, moving A to 2
    // leaves B, C and inserts at 2, giving B, C, A; 9 gives the same and -1 puts it first.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, std::move(owned));
}

// The root moves out of active_, whose roots LoadScene destroys, into the persistent scene.
void World::KeepAcrossLoads(GameObject* go) {
    // Only whole root objects move; the engine does the same (a child is kept with its root).
    GameObject* root = go->transform()->root()->gameObject();
    if (root->scene_ == persistent_.get()) return;
    auto owned = Detach(root);
    if (!owned) return;
    root->scene_ = persistent_.get();
    persistent_->roots_.push_back(std::move(owned));
}

// ---- lifecycle ----

void World::OnAttached(Component* c) {
    GameObject* go = c->gameObject();
    // Nothing runs on an inactive object; Activate calls the Awake later.
    if (!go->activeInHierarchy()) return;
    CallbackScope scope(*this);
    if (!c->awoken_) {
        // Set before the call, so an activation triggered from within Awake doesn't run it a
        // second time.
        c->awoken_ = true;
        Guard("Awake", c, [c] { c->Awake(); });
    }
    // Checked after Awake, which may have destroyed or disabled the component.
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->alive() && b->enabled()) EnableBehaviour(b);
}

// Compares the effective state before and after: under an inactive parent only the flag changes,
// and no callback runs until the parent becomes active.
void World::OnSetActive(GameObject* go, bool value) {
    const bool before = go->activeInHierarchy();
    go->activeSelf_ = value;
    const bool after = go->activeInHierarchy();
    if (before == after) return;
    if (after) Activate(go);
    else Deactivate(go);
}

void World::OnSetEnabled(Behaviour* b, bool value) {
    if (b->enabled_ == value) return;
    b->enabled_ = value;
    GameObject* go = b->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    if (value) {
        CallbackScope scope(*this);
        // Another component's Awake can enable this one before Activate reaches it. It is then
        // woken here, and awoken_ keeps Activate from repeating that.
        if (!b->awoken_) {
            b->awoken_ = true;
            Guard("Awake", b, [b] { b->Awake(); });
        }
        EnableBehaviour(b);
    } else {
        DisableBehaviour(b);
    }
}

// Wakes and enables the object's own components first, then its children, so parents come before
// children.
void World::Activate(GameObject* go) {
    CallbackScope scope(*this);
    // Walks a copy, because callbacks may add or remove components. Removed ones stay in memory
    // while the scope is open, and alive() filters them out.
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // Rechecked at each step: an earlier callback may have deactivated the object again.
        if (!c->alive() || !go->activeInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Guard("Awake", c, [c] { c->Awake(); });
        }
        if (auto* b = dynamic_cast<Behaviour*>(c); b && b->alive() && b->enabled()) EnableBehaviour(b);
    }
    std::vector<GameObject*> kids;
    for (auto& k : go->children_) kids.push_back(k.get());
    for (GameObject* k : kids)
        if (k->alive() && k->activeSelf_ && go->activeInHierarchy()) Activate(k);
}

// Works in the opposite order to Activate, children before the object's own components. It tests
// activeSelf_ because activeInHierarchy may already be false by now; children switched off
// themselves have had their OnDisable.
void World::Deactivate(GameObject* go) {
    CallbackScope scope(*this);
    std::vector<GameObject*> kids;
    for (auto& k : go->children_) kids.push_back(k.get());
    for (GameObject* k : kids)
        if (k->alive() && k->activeSelf_) Deactivate(k);
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (auto* b = dynamic_cast<Behaviour*>(c); b && b->alive()) {
            DisableBehaviour(b);
            // An inactive object's routines stop, as they do in the engine.
            routines_->StopAll(b);
        }
}

// listed_ means OnEnable has been called without a matching OnDisable, which keeps the two paired
// however often this is called.
void World::EnableBehaviour(Behaviour* b) {
    if (b->listed_) return;
    b->listed_ = true;
    Guard("OnEnable", b, [b] { b->OnEnable(); });
    // OnEnable itself may have destroyed or disabled the behaviour.
    if (!b->alive() || !b->listed_) return;
    // Start runs once in a behaviour's life, so one that is enabled again goes straight back to
    // the phases.
    if (b->started_) AddToPhases(b);
    else pendingStart_.emplace_back(b);
}

// An entry still in pendingStart_ is left there; RunStarts skips it because listed_ is false.
void World::DisableBehaviour(Behaviour* b) {
    if (!b->listed_) return;
    b->listed_ = false;
    RemoveFromPhases(b);
    Guard("OnDisable", b, [b] { b->OnDisable(); });
}

// Joins only the phases set in phaseFlags_. A slot of 0 or more means it is already in that list,
// so a second call adds nothing.
void World::AddToPhases(Behaviour* b) {
    for (int p = 0; p < 3; ++p) {
        if (!(b->phaseFlags_ & kPhaseBits[p]) || b->slots_[p] >= 0) continue;
        b->slots_[p] = static_cast<int>(phases_[p].size());
        phases_[p].push_back(b);
    }
}

void World::RemoveFromPhases(Behaviour* b) {
    for (int p = 0; p < 3; ++p) {
        if (b->slots_[p] < 0) continue;
        // Blanked rather than erased: erasing would shift the entries behind it, breaking their
        // stored slots and any RunPhase walk in progress.
        phases_[p][b->slots_[p]] = nullptr;
        b->slots_[p] = -1;
        phasesDirty_ = true;
    }
}

// Closes the gaps and renumbers: A, blank, C becomes A, C, and C's slot goes from 2 to 1. It must
// not run while RunPhase walks a list, since entries would move under its index.
void World::CompactPhases() {
    if (!phasesDirty_) return;
    for (int p = 0; p < 3; ++p) {
        auto& v = phases_[p];
        std::erase(v, nullptr);
        for (size_t i = 0; i < v.size(); ++i) v[i]->slots_[p] = static_cast<int>(i);
    }
    phasesDirty_ = false;
}

// ---- destruction ----

void World::ScheduleDestroy(GameObject* go) {
    // Repeated requests queue the object once; EndOfFrame carries them out.
    if (go->destroyScheduled_) return;
    go->destroyScheduled_ = true;
    destroyQueue_.emplace_back(go);
}

void World::ScheduleDestroy(Component* c) {
    if (c->destroyScheduled_) return;
    c->destroyScheduled_ = true;
    destroyQueue_.emplace_back(c);
}

void World::DestroyNow(GameObject* go) {
    if (!go->alive()) return;
    {
        CallbackScope scope(*this);
        if (go->activeInHierarchy()) {
            // OnDisable for the whole subtree first, then OnDestroy, as the engine does.
            Deactivate(go);
        }
        // The subtree is listed up front, so the loops below don't depend on child lists that
        // OnDestroy may change.
        std::vector<GameObject*> order;  // pre-order: parents before children
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            auto* g = stack.back();
            stack.pop_back();
            order.push_back(g);
            for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
        }
        for (GameObject* g : order) {
            for (auto& c : g->components_) {
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                    // Deactivate passes over inactive branches, so slots and routines are cleared
                    // here for the whole subtree.
                    RemoveFromPhases(b);
                    routines_->StopAll(b);
                }
                // OnDestroy is only for components whose Awake has run; those never activated go
                // without either.
                if (c->alive() && c->awoken_) {
                    Component* raw = c.get();
                    Guard("OnDestroy", raw, [raw] { raw->OnDestroy(); });
                }
            }
        }
        // Marked only after the OnDestroy calls, so during them the subtree's objects can still
        // find each other alive.
        for (GameObject* g : order) {
            for (auto& c : g->components_) c->MarkDead();
            g->MarkDead();
        }
        DeathCount::Bump();
    }
    // The scope above has closed, so outside a callback Bury frees the object right away. The
    // children go with it, as it owns them.
    if (auto owned = Detach(go)) Bury(std::move(owned));
}

void World::DestroyNow(Component* c) {
    if (!c->alive()) return;
    // The object relies on its own Transform for parent and scene, so that one is refused.
    if (dynamic_cast<Transform*>(c) && c->gameObject()->transform() == c) {
        Debug::LogError("Can't destroy Transform component of '" + c->gameObject()->name() +
                        "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
        return;
    }
    {
        CallbackScope scope(*this);
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            DisableBehaviour(b);
            // OnDisable may have enabled the behaviour again and put it back into the lists, so
            // they are cleared once more.
            RemoveFromPhases(b);
            routines_->StopAll(b);
        }
        if (c->awoken_) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        c->MarkDead();
        DeathCount::Bump();
    }
    auto& comps = c->gameObject()->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        // Moved out before the erase, so that Bury decides when the component is freed.
        auto owned = std::move(*it);
        comps.erase(it);
        Bury(std::move(owned));
    }
}

// Inside a callback the object just waits; a later Bury at depth zero or EndOfFrame frees it.
void World::Bury(std::unique_ptr<Object> obj) {
    graveyard_.push_back(std::move(obj));
    if (callbackDepth_ == 0) FreeBuried();
}

void World::FreeBuried() {
    // Destructors may bury more (a component's members); loop until quiet.
    while (!graveyard_.empty()) {
        // Moved to a local first, so a destructor that buries something adds to graveyard_ and not
        // to the vector being cleared.
        auto batch = std::move(graveyard_);
        graveyard_.clear();
        batch.clear();
    }
}

// ---- frame phases ----

void World::RunStarts() {
    CallbackScope scope(*this);
    // Components enabled by a Start get theirs in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        // Skips entries that are gone, were disabled while waiting, or are here twice after being
        // disabled and enabled again before their Start.
        if (!b || !b->listed_ || b->started_) continue;
        b->started_ = true;
        Guard("Start", b, [b] { b->Start(); });
        if (b->alive() && b->listed_) AddToPhases(b);
    }
    pendingStart_.clear();
}

// One loop for the three per-frame phases; the member is a template argument so the call stays direct.
template <void (Behaviour::*Call)()>
void World::RunPhase(int phase, const char* what) {
    CallbackScope scope(*this);
    auto& v = phases_[phase];
    // The size is read on each pass, so a started behaviour that is enabled during the phase is
    // appended and still called in it.
    for (size_t i = 0; i < v.size(); ++i) {
        if (Behaviour* b = v[i]) {
            // Does what Guard does, without building a std::function for every behaviour in every
            // frame.
            try {
                (b->*Call)();
            } catch (...) {
                Debug::LogException(std::current_exception(), Where(what, b));
            }
        }
    }
}

void World::RunFixedUpdate() { RunPhase<&Behaviour::FixedUpdate>(kFixed, "FixedUpdate"); }
void World::RunUpdate() { RunPhase<&Behaviour::Update>(kUpdate, "Update"); }

void World::RunRoutines() {
    CallbackScope scope(*this);
    routines_->ResumeDue();
}

bool World::RunCompletedRoutines() {
    CallbackScope scope(*this);
    return routines_->ResumeCompleted();
}

void World::RunLateUpdate() { RunPhase<&Behaviour::LateUpdate>(kLate, "LateUpdate"); }

void World::EndOfFrame() {
    {
        CallbackScope scope(*this);
        // Destruction requested during the frame; OnDestroy may ask for more, handled in the same pass.
        for (size_t i = 0; i < destroyQueue_.size(); ++i) {
            // The Ref gives null for an object that is already gone; DestroyNow ignores one that
            // is dead.
            Object* o = destroyQueue_[i].get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyNow(c);
        }
        destroyQueue_.clear();
    }
    // Both steps below disregard callbackDepth_, so EndOfFrame must be called from the frame loop
    // and not from inside a callback.
    CompactPhases();
    FreeBuried();
}

void World::Broadcast(const std::function<void(Behaviour&)>& fn, const char* what) {
    CallbackScope scope(*this);
    // Collected as Refs before the first call, because fn may destroy or disable behaviours
    // further on; each is checked again just before its turn.
    std::vector<Ref<Behaviour>> targets;
    for (auto* root : AllRoots()) {
        for (auto* b : root->GetComponentsInChildren<Behaviour>(false))
            if (b->listed_) targets.emplace_back(b);
    }
    for (auto& r : targets)
        if (Behaviour* b = r.get(); b && b->listed_) Guard(what, b, [&] { fn(*b); });
}

}  // namespace engine
