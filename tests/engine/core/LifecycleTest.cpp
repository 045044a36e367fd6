/*
 * Steps a Player frame by frame and checks which callbacks components get, in which order and in
 * which frame. Recorder components append "id.Callback" entries to one shared list, and each order
 * test compares that list, or counts in it, after driving the engine. The list outlives a single
 * test, so the fixture clears it first, and many tests clear it again to drop the setup calls.
 * Other tests cover deferred and immediate destruction, exceptions in Update, the phase flags and
 * scene loading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Debug.h"

namespace {

// Shared by every Recorder, so the entries show the order across components as well as within one.
std::vector<std::string> g_calls;

// Logs each callback it receives. Update writes its entry before it runs onUpdate, so the entry
// comes ahead of whatever the hook causes and is there even if the hook throws.
struct Recorder : engine::Behaviour {
    std::string id = "r";
    std::function<void(Recorder&)> onUpdate;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override {
        g_calls.push_back(id + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_calls.push_back(id + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_calls.push_back(id + ".Quit"); }
};

// Quiet overrides nothing and OnlyLate overrides one per-frame call; they give the phase flag test
// its smallest cases.
struct Quiet : engine::Behaviour {};
struct OnlyLate : engine::Behaviour {
    void LateUpdate() override {}
};

class Lifecycle : public ::testing::Test {
protected:
    // Clearing before each test, not after, also drops what an earlier test's teardown may have
    // logged.
    void SetUp() override { g_calls.clear(); }
    engine::PlayerOptions Virtual() {
        engine::PlayerOptions o;
        o.virtualClock = true;
        return o;
    }
};

// Renaming replaces only the leading "r", so with id "a" the entry "r.Awake" becomes "a.Awake". On
// an inactive object Awake has not run yet, so there is nothing to rename and later entries carry
// the new id from the start.
Recorder* AddRecorder(engine::GameObject* go, std::string id) {
    auto* r = go->AddComponent<Recorder>();
    // Awake ran inside AddComponent under the default id; rename for the calls that follow.
    for (auto& c : g_calls)
        if (c.rfind("r.", 0) == 0) c = id + c.substr(1);
    r->id = std::move(id);
    return r;
}

// Start shows up only in the first frame: switching the object or the component off and on again
// gives OnEnable without a second Start. Destroy is deferred, so the object still gets Update and
// LateUpdate in that frame before OnDisable and OnDestroy.
TEST_F(Lifecycle, OrderOverFramesAddDestroy) {
    engine::Player player(Virtual());
    auto* go = engine::GameObject::Create("a");
    AddRecorder(go, "a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));  // at AddComponent
    struct Step {
        std::function<void()> before;
        std::vector<std::string> expected;
    };
    // One row per frame: what happens before the frame, and the calls made from then to the frame's end.
    const std::vector<Step> steps = {
        {[] {}, {"a.Start", "a.Update", "a.LateUpdate"}},
        {[] {}, {"a.Update", "a.LateUpdate"}},
        {[&] { go->SetActive(false); }, {"a.OnDisable"}},
        {[&] { go->SetActive(true); }, {"a.OnEnable", "a.Update", "a.LateUpdate"}},
        {[&] { go->GetComponent<Recorder>()->enabled(false); }, {"a.OnDisable"}},
        {[&] { go->GetComponent<Recorder>()->enabled(true); }, {"a.OnEnable", "a.Update", "a.LateUpdate"}},
        {[&] { engine::Object::Destroy(go); }, {"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
        {[] {}, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // Cleared before the row's action, because SetActive and enabled log their calls right
        // away and those belong to the row. The last row must not touch go, which the row before
        // it destroyed.
        g_calls.clear();
        steps[i].before();
        player.RunFrame();
        EXPECT_EQ(g_calls, steps[i].expected) << "frame " << i + 1;
    }
}

// The new component gets Awake and OnEnable at once, inside a's Update, but no Start, Update or
// LateUpdate until the next frame. There its Start comes before any Update, even that of the older
// component.
TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    engine::Player player(Virtual());
    auto* go = engine::GameObject::Create("host");
    auto* first = AddRecorder(go, "a");
    bool added = false;
    first->onUpdate = [&](Recorder& self) {
        // The hook runs every frame; without this guard each frame would add another component.
        if (added) return;
        added = true;
        AddRecorder(self.gameObject(), "b");
    };
    player.RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake",
                                                 "b.OnEnable", "a.LateUpdate"}));
    g_calls.clear();
    player.RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate"}));
}

// The hook is set before the first frame, so b goes at the end of that frame. The log is cleared
// afterwards, and the count covers the two frames that follow.
TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtEndOfFrame) {
    engine::Player player(Virtual());
    auto* a = AddRecorder(engine::GameObject::Create("a"), "a");
    auto* bObj = engine::GameObject::Create("b");
    AddRecorder(bObj, "b");
    engine::Ref<engine::GameObject> bRef(bObj);
    a->onUpdate = [&](Recorder&) {
        // The hook keeps running after b is gone. The Ref then tests false, whereas the raw bObj
        // pointer would dangle.
        if (bRef) engine::Object::Destroy(bRef.get());
    };
    player.RunFrame();
    g_calls.clear();
    player.RunFrame();
    // b still updates in the frame it was destroyed in (the engine reports it gone at the end of the frame).
    EXPECT_FALSE(bRef);
    player.RunFrame();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.Update"), 0);
}

// The child's own flag stays true while its parent is off; only activeInHierarchy turns false.
// Awake waits for the first activation and then runs inside SetActive, with no frame needed.
TEST_F(Lifecycle, InactiveParentHoldsAwakeUntilActivated) {
    engine::Player player(Virtual());
    auto* parent = engine::GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = engine::GameObject::Create("child", parent->transform());
    AddRecorder(child, "c");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(Lifecycle, DestroyImmediateRunsCallbacksAndNullsRefsAtOnce) {
    engine::Player player(Virtual());
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child", parent->transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    engine::Ref<engine::GameObject> childRef(child);
    engine::Ref<Recorder> recRef(child->GetComponent<Recorder>());
    g_calls.clear();
    engine::Object::DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_TRUE(recRef.destroyed());
    // Disabling goes from the child up and destroying from the parent down, so every component in
    // the tree is disabled before the first OnDestroy.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable", "p.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(engine::GameObject::Find("child"), nullptr);
}

// Quit is a request: the next frame still runs Update and LateUpdate, and only then come the quit
// call and the teardown.
TEST_F(Lifecycle, PauseAndQuitAreBroadcast) {
    engine::Player player(Virtual());
    AddRecorder(engine::GameObject::Create("a"), "a");
    player.RunFrame();
    g_calls.clear();
    player.Pause(true);
    player.Pause(false);
    engine::Application::Quit();
    player.RunFrame();
    EXPECT_TRUE(player.hasQuit());
    const std::vector<std::string> expected = {"a.Pause", "a.Resume", "a.Update", "a.LateUpdate",
                                               "a.Quit", "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(g_calls, expected);
}

// A throw in Update costs neither the LateUpdate of the same frame nor the Update of later ones:
// three frames give three logged exceptions and three LateUpdate calls.
TEST_F(Lifecycle, ExceptionInUpdateIsLoggedAndTheLoopGoesOn) {
    engine::Player player(Virtual());
    auto* a = AddRecorder(engine::GameObject::Create("thrower"), "a");
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    std::vector<std::pair<std::string, std::string>> seen;
    auto sub = engine::Debug::Subscribe([&](const std::string& c, const std::string& st, engine::LogType t) {
        if (t == engine::LogType::Exception) seen.emplace_back(c, st);
    });
    engine::Debug::SetConsoleQuiet(true);
    player.RunFrames(3);
    // Restored before the ASSERT below, which would otherwise leave the test early with the
    // console still quiet for the tests that follow.
    engine::Debug::SetConsoleQuiet(false);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "boom");
    // The second text must name both the callback and the object, so that a log reader can find
    // the source.
    EXPECT_NE(seen[0].second.find("Update"), std::string::npos);
    EXPECT_NE(seen[0].second.find("thrower"), std::string::npos);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.LateUpdate"), 3);
}

// Flags are worked out from the type alone, without an instance. Recorder overrides Awake, Start
// and others too, but only the two per-frame calls set bits.
TEST_F(Lifecycle, PhaseFlagsSkipComponentsWithoutTheCall) {
    EXPECT_EQ(engine::PhaseFlagsOf<Quiet>(), 0u);
    EXPECT_EQ(engine::PhaseFlagsOf<OnlyLate>(), unsigned(engine::kPhaseLateUpdate));
    EXPECT_EQ(engine::PhaseFlagsOf<Recorder>(), unsigned(engine::kPhaseUpdate | engine::kPhaseLateUpdate));
}

// The switch happens inside LoadScene: lost is already null without a frame in between. Marking a
// child keeps the whole tree it belongs to, so both "kept" and its child survive with the same
// addresses. An unregistered name returns false.
TEST_F(Lifecycle, SceneLoadKeepsOnlyPersistentObjects) {
    engine::Player player(Virtual());
    engine::SceneManager::RegisterScene("Next", [](engine::Scene&) { engine::GameObject::Create("made-by-next"); });
    auto* kept = engine::GameObject::Create("kept");
    auto* child = engine::GameObject::Create("kept-child", kept->transform());
    engine::Object::DontDestroyOnLoad(child);  // keeps its whole root
    engine::Ref<engine::GameObject> lost(engine::GameObject::Create("lost"));
    ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
    EXPECT_FALSE(lost);
    EXPECT_EQ(engine::GameObject::Find("kept"), kept);
    EXPECT_EQ(engine::GameObject::Find("kept/kept-child"), child);
    EXPECT_NE(engine::GameObject::Find("made-by-next"), nullptr);
    EXPECT_FALSE(engine::SceneManager::LoadScene("Missing"));
}

}  // namespace
