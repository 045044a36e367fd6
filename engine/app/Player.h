#pragma once
// The frame loop. Each frame: clocks advance, input is applied, frame pollers run (network, messages),
// pending Starts, FixedUpdate steps, Update, routines, LateUpdate, then end-of-frame destruction.
// A real clock paces frames at a target rate (or runs uncapped), polling the network while it waits; a
// virtual clock advances game and real
// time by a fixed step per frame, so tests are exact and fast.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"

namespace engine {

class InputScript;

struct PlayerOptions {
    double targetFrameRate = 60;  // frames per second on the real clock; <= 0: uncapped
    bool virtualClock = false;
    double virtualStep = 1.0 / 60;  // seconds per frame on the virtual clock
    double maximumDeltaTime = 1.0 / 3;  // a long stall counts as at most this much game time
};

class Player final : public FrameLoop {
public:
    explicit Player(PlayerOptions options = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    static Player* current();
    const PlayerOptions& options() const { return options_; }

    void RunFrame();
    // Between frames: moves the network on and resumes the routines whose awaited operation ended, as the
    // wait for the next frame does on the Player's own clock. For a host that paces the frames itself and
    // calls it when network answers arrive.
    void SettleBetweenFrames() { SettleCompletions(); }
    void RunFrames(long long frames);
    // Runs until this many seconds of the Player's real clock have passed (virtual seconds when virtual).
    void RunSeconds(double seconds);
    // Runs until Application::Quit, or the limits (negative: none). Returns the frames run.
    long long RunUntilQuit(long long maxFrames = -1, double maxSeconds = -1);
    // Runs frames until pred() is true or maxFrames pass; true when pred() became true.
    bool RunUntil(const std::function<bool()>& pred, long long maxFrames);

    void Pause(bool paused);
    bool paused() const { return paused_; }
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool hasQuit() const { return hasQuit_; }

    // fn runs on the main thread once per frame, before Start and Update (network I/O, queued messages).
    PollerId AddFramePoller(std::function<void()> fn) override;
    void RemoveFramePoller(PollerId id) override;

    void SetInputScript(std::shared_ptr<InputScript> script) { inputScript_ = std::move(script); }
    // Wall-clock seconds since the Player was made (for summaries; not the game's clocks).
    double wallSeconds() const;

private:
    void AdvanceClocks();
    void RunPollers();
    // Waits for the next frame on the real clock while polling the network.
    void IdleUntil(std::chrono::steady_clock::time_point due);
    // Moves the network and local reads on and resumes the routines whose awaited operation ended, until
    // none did: a chain of loads that finish at once runs in one frame.
    void SettleCompletions();
    void Shutdown();

    PlayerOptions options_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastFrame_;
    std::chrono::steady_clock::time_point nextFrameDue_;
    double fixedAccumulator_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool hasQuit_ = false;
    bool ownsPrefs_ = false;
    struct Poller {
        PollerId id;
        std::unique_ptr<std::function<void()>> fn;
        bool removed = false;
    };
    std::vector<Poller> pollers_;
    PollerId nextPollerId_ = 1;
    int pollerDepth_ = 0;
    std::shared_ptr<InputScript> inputScript_;
};

}  // namespace engine
