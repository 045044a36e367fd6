#pragma once
// When a run ends of its own accord (`--exit-on`): at the frame "FirstInit" was reached, when the hot update
// phase is over, or only when the game quits (the default). A boot that has stopped for good (a file that
// failed all its attempts) ends a first-init or update-done run at once: waiting could not change it.
// The run's frame and second limits apply as well.
#include <optional>
#include <string>

#include "app/BootWatch.h"
#include "engine/app/Player.h"

namespace vorn::app {

enum class RunGoalKind { Quit, FirstInit, UpdateDone };

class RunGoal {
public:
    // "quit" | "first-init" | "update-done"; nullopt for anything else.
    static std::optional<RunGoalKind> Parse(const std::string& text);

    RunGoal(engine::Player& player, const BootWatch& boot, RunGoalKind kind);
    ~RunGoal();
    RunGoal(const RunGoal&) = delete;
    RunGoal& operator=(const RunGoal&) = delete;

    // True once the goal was met (a quit by the game counts for "quit").
    bool reached() const { return kind_ == RunGoalKind::Quit ? player_.hasQuit() : reached_; }

private:
    void Poll();

    engine::Player& player_;
    const BootWatch& boot_;
    RunGoalKind kind_;
    engine::Player::PollerId poller_{};
    bool reached_ = false;
};

}  // namespace vorn::app
