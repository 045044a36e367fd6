/*
 * Runs coroutines on a component frame by frame and checks in which frame a wait ends. A test
 * builds a Player first, starts routines on a Host, then runs a counted number of frames and
 * compares recorded frame numbers or counters. StartRoutine runs the body at once up to its first
 * unfinished wait; later progress comes only from the player's frames. The later tests cover what
 * a routine holds on to while it waits, and where its exceptions go.
 */
#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"
#include "engine/routine/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/io/WebRequest.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct Host : engine::Behaviour {};

// Stands in for something awaitable by polling isDone(). The test sets done by hand, so it decides
// the frame in which a wait can end.
struct FakeRequest {
    bool done = false;
    bool isDone() const { return done; }
};

// The clock moves by exactly 1/60 s per frame however long the frame really takes, which is what
// makes the expected frame numbers exact.
engine::PlayerOptions Virtual60() {
    engine::PlayerOptions o;
    o.virtualClock = true;
    o.virtualStep = 1.0 / 60;
    return o;
}

// The result is written through a reference, so the caller's variable must outlive the routine.
// Callers start it at -1, which then means "not resumed yet".
engine::Routine WaitGame(double seconds, long long& resumedFrame) {
    co_await engine::WaitForSeconds(seconds);
    resumedFrame = engine::Time::frameCount();
}

engine::Routine WaitReal(double seconds, long long& resumedFrame) {
    co_await engine::WaitForSecondsRealtime(seconds);
    resumedFrame = engine::Time::frameCount();
}

TEST(Routine, WaitForSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    engine::Player player(Virtual60());
    auto* host = engine::GameObject::Create("h")->AddComponent<Host>();
    long long frame = -1;
    host->StartRoutine(WaitGame(0.25, frame));
    // 14 / 60 = 0.233 s is still short of 0.25 s.
    player.RunFrames(14);
    EXPECT_EQ(frame, -1);
    player.RunFrame();
    EXPECT_EQ(frame, 15);  // 15 / 60 = 0.25 exactly
}

TEST(Routine, PauseHoldsGameTimeWaitsButNotRealtimeWaits) {
    engine::Player player(Virtual60());
    auto* host = engine::GameObject::Create("h")->AddComponent<Host>();
    long long gameFrame = -1, realFrame = -1;
    host->StartRoutine(WaitGame(0.5, gameFrame));
    host->StartRoutine(WaitReal(0.5, realFrame));
    player.RunFrames(10);
    player.Pause(true);
    // Frames go on being counted during the pause. The realtime wait ends at frame 30, inside it,
    // while the game wait stands at 10 of its 30 frames and ends at 10 + 40 + 20 = 70.
    player.RunFrames(40);
    EXPECT_EQ(realFrame, 30);
    EXPECT_EQ(gameFrame, -1);
    player.Pause(false);
    player.RunFrames(19);
    EXPECT_EQ(gameFrame, -1);
    player.RunFrame();
    EXPECT_EQ(gameFrame, 70);  // 10 frames before the pause + 20 after
}

TEST(Routine, StopsWithItsObjectAndWhenTheObjectIsDeactivated) {
    engine::Player player(Virtual60());
    int ticks = 0;
    auto counter = [&ticks]() -> engine::Routine {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    };
    auto* a = engine::GameObject::Create("a");
    a->AddComponent<Host>()->StartRoutine(counter());
    EXPECT_EQ(ticks, 1);  // ran at once up to its first wait
    player.RunFrames(3);
    EXPECT_EQ(ticks, 4);
    a->SetActive(false);
    player.RunFrames(3);
    EXPECT_EQ(ticks, 4);

    auto* b = engine::GameObject::Create("b");
    b->AddComponent<Host>()->StartRoutine(counter());
    engine::Object::Destroy(b);
    // The object lives to the end of the frame it was destroyed in, and so does its routine.
    player.RunFrames(3);
    // Starting b's routine made it 5 and the frame in which b is destroyed made it 6. The count of
    // 0 below also shows that a's routine was removed on deactivation, not just held back.
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(engine::World::Get().routines().count(), 0u);
}

TEST(Routine, AwaitingAFinishedRequestOrChildContinuesInTheSameFrame) {
    engine::Player player(Virtual60());
    auto* host = engine::GameObject::Create("h")->AddComponent<Host>();
    auto finished = std::make_shared<FakeRequest>(FakeRequest{true});
    auto pending = std::make_shared<FakeRequest>();
    std::vector<long long> marks;
    auto child = [&]() -> engine::Routine {
        co_await finished;
        marks.push_back(engine::Time::frameCount());
    };
    auto parent = [&]() -> engine::Routine {
        co_await child();
        co_await finished;
        marks.push_back(engine::Time::frameCount());
        co_await pending;
        marks.push_back(engine::Time::frameCount());
    };
    player.RunFrame();
    host->StartRoutine(parent());
    // Both marks are made inside StartRoutine, still in frame 1: neither the finished request nor
    // the return from the child costs a frame. The parent is now held by pending.
    EXPECT_EQ(marks, (std::vector<long long>{1, 1}));
    player.RunFrames(2);
    pending->done = true;
    player.RunFrame();
    EXPECT_EQ(marks, (std::vector<long long>{1, 1, 4}));
}

TEST(Routine, TheAwaitedObjectMayBeReplacedWhileTheRoutineWaits) {
    // The holder lets go of what the routine waits on (as a boot step replacing its one request does); the
    // routine's own reference keeps it alive, so its poll never reads freed memory.
    engine::Player player(Virtual60());
    auto* host = engine::GameObject::Create("h")->AddComponent<Host>();
    std::shared_ptr<FakeRequest> holder = std::make_shared<FakeRequest>();
    std::weak_ptr<FakeRequest> first = holder;
    bool resumed = false;
    auto waiter = [&]() -> engine::Routine {
        co_await holder;
        resumed = true;
    };
    host->StartRoutine(waiter());
    // The replacement is already done, so a wait that looked at holder again would end. Staying
    // suspended shows that it still polls the first request.
    holder = std::make_shared<FakeRequest>(FakeRequest{true});
    player.RunFrames(3);
    EXPECT_FALSE(resumed);
    ASSERT_FALSE(first.expired());
    first.lock()->done = true;
    player.RunFrame();
    EXPECT_TRUE(resumed);
    // The first request is released once the routine that held it has ended; the check allows one
    // more frame for that.
    player.RunFrame();
    EXPECT_TRUE(first.expired());
}

TEST(Routine, ExceptionInAChildReachesTheParentThenTheLog) {
    engine::Player player(Virtual60());
    auto* host = engine::GameObject::Create("h")->AddComponent<Host>();
    bool caught = false;
    auto failing = []() -> engine::Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("child failed");
    };
    auto catching = [&]() -> engine::Routine {
        try {
            co_await failing();
        } catch (const std::runtime_error&) {
            caught = true;
        }
    };
    std::vector<std::string> exceptions;
    auto sub = engine::Debug::Subscribe([&](const std::string& c, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Exception) exceptions.push_back(c);
    });
    engine::Debug::SetConsoleQuiet(true);
    host->StartRoutine(catching());
    // The same failure without a parent to catch it. Only this one may reach the log, so the list
    // below holds a single entry although two routines threw.
    host->StartRoutine(failing());
    player.RunFrames(2);
    engine::Debug::SetConsoleQuiet(false);
    EXPECT_TRUE(caught);
    EXPECT_EQ(exceptions, (std::vector<std::string>{"child failed"}));
}

TEST(Routine, WaitUntilChecksOncePerFrame) {
    engine::Player player(Virtual60());
    auto* host = engine::GameObject::Create("h")->AddComponent<Host>();
    int checks = 0;
    bool done = false;
    // The coroutine lambda must outlive its routine: its captures live in the lambda, not the frame.
    auto waiter = [&]() -> engine::Routine {
        co_await engine::WaitUntil([&] { return ++checks >= 3; });
        done = true;
    };
    host->StartRoutine(waiter());
    player.RunFrames(1);
    EXPECT_FALSE(done);
    player.RunFrames(1);
    EXPECT_TRUE(done);
    // The first check is made inside StartRoutine and the next two in the two frames, hence three
    // checks after only two frames.
    EXPECT_EQ(checks, 3);
}

TEST(Routine, AChainOfAwaitedReadsThatEndAtOnceRunsInOneFrame) {
    // Each read ends on the transport's next poll; the routine goes on as it ends, not a frame later, while
    // a frame wait still waits for the next frame.
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time from sharing a file.
    const fs::path file = fs::temp_directory_path() / ("vorn-routine-chain-" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the first read.
    std::ofstream(file) << "x";
    engine::Player player(Virtual60());
    auto* host = engine::GameObject::Create("h")->AddComponent<Host>();
    std::vector<long long> marks;
    std::string texts;
    auto chain = [&]() -> engine::Routine {
        for (int i = 0; i < 3; ++i) {
            auto www = engine::WebRequest::Get("file://" + file.string());
            www->SendWebRequest();
            co_await www.get();
            texts += www->downloadHandler()->text();
            marks.push_back(engine::Time::frameCount());
        }
        co_await engine::NextFrame{};
        marks.push_back(engine::Time::frameCount());
    };
    player.RunFrame();
    host->StartRoutine(chain());
    // Sending alone does not finish a read; that takes a poll in frame 2, where all three reads
    // then complete one after another. NextFrame moves the last mark to frame 3.
    EXPECT_TRUE(marks.empty());
    player.RunFrame();
    EXPECT_EQ(marks, (std::vector<long long>{2, 2, 2}));
    EXPECT_EQ(texts, "xxx");
    player.RunFrame();
    EXPECT_EQ(marks, (std::vector<long long>{2, 2, 2, 3}));
    fs::remove(file);
}

TEST(Routine, ARequestReplacedWhileAwaitedEndsTheWaitWithoutBeingTouched) {
    // The boot's way: the routine awaits the request its owner holds, and the owner replaces it. The
    // routine keeps only the request's completion token, which reads as done once the request is gone.
    engine::Player player(Virtual60());
    auto* host = engine::GameObject::Create("h")->AddComponent<Host>();
    // Neither request is sent, so the wait cannot end by a reply, only because the awaited object
    // is gone.
    std::unique_ptr<engine::WebRequest> held = engine::WebRequest::Get("http://127.0.0.1:9/never");
    bool resumed = false;
    auto waiter = [&]() -> engine::Routine {
        co_await held.get();
        resumed = true;
    };
    host->StartRoutine(waiter());
    EXPECT_FALSE(resumed);
    held = engine::WebRequest::Get("http://127.0.0.1:9/other");  // the awaited one is destroyed, never sent
    player.RunFrame();
    EXPECT_TRUE(resumed);
}

}  // namespace
