#include "engine/app/Player.h"

#include <algorithm>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Input.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/InputScript.h"
#include "engine/core/Time.h"
#include "engine/animation/Playable.h"
#include "engine/bridge/MiniGameHost.h"
#include "engine/bridge/SendMessage.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/io/WebRequest.h"
#include "engine/assets/BundleIoPool.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {
Player* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Player* Player::current() { return g_current; }

Player::Player(PlayerOptions options) : options_(options) {
    if (g_current) throw std::logic_error("only one Player can run at a time");
    g_current = this;
    SetCurrent(this);
    Debug::SetMainThread();
    BundleIoPool::Get().FrameDriven(true);
    BundleIoPool::Get().OnFinished([] { WebRequest::WakeWaiting(); });
    WebRequest::WaitForTrustInPlace(options_.virtualClock);
    World::Get().Reset();
    PlayableGraph::DestroyAll();
    Input::Reset();
    const double fixed = Time::state().fixedDeltaTime;
    Time::state() = TimeState{};
    Time::state().fixedDeltaTime = fixed;
    start_ = lastFrame_ = nextFrameDue_ = std::chrono::steady_clock::now();
    // The message phase: text messages sent to scene objects by name arrive first in the frame.
    MessageQueue::Clear();
    AddFramePoller([] { MessageQueue::DeliverPending(); });
    // Web requests move forward once per frame on the main thread.
    AddFramePoller([] { WebRequest::PollAll(); });
    // The mini-game host delivers its answers and events on the main thread, once per frame.
    AddFramePoller([] {
        if (MiniGameHost* host = MiniGameHost::Current()) host->Frame();
    });
    // Preferences live in the persistent directory; a Player without one (most tests) runs without them.
    const auto& data = Application::persistentDataPath();
    if (!data.empty() && !PlayerPrefs::IsOpen()) {
        ownsPrefs_ = PlayerPrefs::Open(data);
        if (!ownsPrefs_) Debug::LogError("PlayerPrefs: cannot open the preferences in " + data);
    }
}

Player::~Player() {
    if (!hasQuit_) World::Get().Reset();
    PlayableGraph::DestroyAll();
    if (ownsPrefs_) PlayerPrefs::Close();
    BundleIoPool::Get().FrameDriven(false);
    BundleIoPool::Get().OnFinished(nullptr);
    WebRequest::WaitForTrustInPlace(false);
    g_current = nullptr;
    SetCurrent(nullptr);
}

double Player::wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Player::AdvanceClocks() {
    auto& t = Time::state();
    double realDelta;
    if (options_.virtualClock) {
        realDelta = options_.virtualStep;
        t.realtimeSinceStartup += realDelta;
    } else {
        const auto now = std::chrono::steady_clock::now();
        realDelta = t.frameCount == 0 ? 0.0 : std::chrono::duration<double>(now - lastFrame_).count();
        lastFrame_ = now;
        t.realtimeSinceStartup = std::chrono::duration<double>(now - start_).count();
    }
    t.frameCount += 1;
    if (t.captureFramerate > 0 && t.frameCount > 1) realDelta = 1.0 / t.captureFramerate;
    const double clamped = std::min(realDelta, options_.maximumDeltaTime);
    t.unscaledDeltaTime = clamped;
    t.unscaledTime += clamped;
    // Game time holds while the application is paused.
    t.deltaTime = paused_ ? 0.0 : clamped * t.timeScale;
    t.time += t.deltaTime;
}

void Player::RunPollers() {
    // Pollers may add pollers (they run from the next frame) or remove them (emptied now, dropped after).
    const size_t count = pollers_.size();
    ++pollerDepth_;
    for (size_t i = 0; i < count; ++i) {
        if (pollers_[i].removed) continue;
        std::function<void()>* fn = pollers_[i].fn.get();  // stays put while the vector grows
        try {
            (*fn)();
        } catch (...) {
            Debug::LogException(std::current_exception(), "frame poller");
        }
    }
    --pollerDepth_;
    std::erase_if(pollers_, [](const Poller& p) { return p.removed; });
}

void Player::RunFrame() {
    if (hasQuit_) return;
    auto& world = World::Get();
    AdvanceClocks();
    if (inputScript_) inputScript_->FeedDue(Time::state().realtimeSinceStartup, Time::state().frameCount);
    Input::BeginFrame();
    Debug::DeliverPending();
    BundleIoPool::Get().TakeInFinished(options_.virtualClock);
    RunPollers();
    world.RunStarts();
    fixedAccumulator_ += Time::state().deltaTime;
    for (int i = 0; i < kMaxFixedStepsPerFrame && fixedAccumulator_ + 1e-9 >= Time::state().fixedDeltaTime; ++i) {
        fixedAccumulator_ -= Time::state().fixedDeltaTime;
        world.RunFixedUpdate();
    }
    if (fixedAccumulator_ > Time::state().fixedDeltaTime) fixedAccumulator_ = 0;
    world.RunUpdate();
    world.RunRoutines();
    SettleCompletions();
    // Animation after the scripts' frame work and before the late phase, which sees the new pose.
    PlayableGraph::UpdateAll(Time::state().deltaTime, Time::state().unscaledDeltaTime);
    world.RunLateUpdate();
    world.EndOfFrame();
    if (quitRequested_) {
        Shutdown();
        return;
    }
    if (options_.virtualClock && WebRequest::ActiveCount() > 0) {
        // Virtual frames wait for nothing, so a frame with transfers under way lasts until the network moves
        // or a millisecond has passed: a run bounded by frames then still gives a slow network its time
        // (without it a loaded machine ran out of frames mid-download), and a moving one costs no more.
        WebRequest::WaitForActivity(1);
    }
    if (!options_.virtualClock && options_.targetFrameRate > 0) {
        const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / options_.targetFrameRate));
        nextFrameDue_ += step;
        const auto now = std::chrono::steady_clock::now();
        if (nextFrameDue_ > now) IdleUntil(nextFrameDue_);
        else if (now - nextFrameDue_ > step * 4) nextFrameDue_ = now;  // fell behind: do not try to catch up
    }
}

void Player::IdleUntil(std::chrono::steady_clock::time_point due) {
    // The wait for the next frame keeps the network moving: transfers finish, and their completion callbacks
    // start the next ones, as the bytes arrive rather than once per frame. Bundle opens that finish meanwhile
    // are taken in at once too (the pool wakes the wait), so the routines awaiting them go on.
    auto& bundles = BundleIoPool::Get();
    for (auto now = std::chrono::steady_clock::now(); now < due; now = std::chrono::steady_clock::now()) {
        if (WebRequest::ActiveCount() == 0 && !bundles.HasUnseen()) {
            std::this_thread::sleep_until(due);
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
        WebRequest::WaitForActivity(static_cast<int>(std::max<long long>(1, left)));
        bundles.TakeInFinished(false);
        SettleCompletions();
    }
}

void Player::SettleCompletions() {
    // Bounded, so routines that keep starting reads that end at once still let the frame finish.
    constexpr int kMaxPasses = 64;
    auto& world = World::Get();
    for (int i = 0; i < kMaxPasses; ++i) {
        try {
            WebRequest::PollAll();
        } catch (...) {
            Debug::LogException(std::current_exception(), "network poll");
        }
        if (!world.RunCompletedRoutines()) return;
    }
}

void Player::Shutdown() {
    if (hasQuit_) return;
    World::Get().Broadcast([](Behaviour& b) { b.OnApplicationQuit(); }, "OnApplicationQuit");
    World::Get().Reset();
    hasQuit_ = true;
}

void Player::RunFrames(long long frames) {
    for (long long i = 0; i < frames && !hasQuit_; ++i) RunFrame();
}

void Player::RunSeconds(double seconds) {
    const double until = Time::state().realtimeSinceStartup + seconds;
    while (!hasQuit_ && Time::state().realtimeSinceStartup + 1e-9 < until) RunFrame();
}

long long Player::RunUntilQuit(long long maxFrames, double maxSeconds) {
    long long frames = 0;
    const double until = maxSeconds < 0 ? -1 : Time::state().realtimeSinceStartup + maxSeconds;
    while (!hasQuit_) {
        if (maxFrames >= 0 && frames >= maxFrames) break;
        if (until >= 0 && Time::state().realtimeSinceStartup + 1e-9 >= until) break;
        RunFrame();
        ++frames;
    }
    return frames;
}

bool Player::RunUntil(const std::function<bool()>& pred, long long maxFrames) {
    for (long long i = 0; i < maxFrames && !hasQuit_; ++i) {
        if (pred()) return true;
        RunFrame();
    }
    return pred();
}

void Player::Pause(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    World::Get().Broadcast([paused](Behaviour& b) { b.OnApplicationPause(paused); }, "OnApplicationPause");
}

Player::PollerId Player::AddFramePoller(std::function<void()> fn) {
    const auto id = nextPollerId_++;
    pollers_.push_back({id, std::make_unique<std::function<void()>>(std::move(fn))});
    return id;
}

void Player::RemoveFramePoller(PollerId id) {
    for (auto& p : pollers_)
        if (p.id == id) p.removed = true;
    if (pollerDepth_ == 0) std::erase_if(pollers_, [](const Poller& p) { return p.removed; });
}

}  // namespace engine
