/*
 * Checks the boot's progress from a frame poller and quits the player once the goal is met or a
 * download failed for good.
 */
#include "app/RunGoal.h"

#include "shell/host/MainLua.h"

namespace vorn::app {

std::optional<RunGoalKind> RunGoal::Parse(const std::string& text) {
    if (text == "quit") return RunGoalKind::Quit;
    if (text == "first-init") return RunGoalKind::FirstInit;
    if (text == "update-done") return RunGoalKind::UpdateDone;
    return std::nullopt;
}

RunGoal::RunGoal(engine::Player& player, const BootWatch& boot, RunGoalKind kind)
    : player_(player), boot_(boot), kind_(kind) {
    // Quit runs register no poller, so the destructor must test the kind as well before removing
    // one.
    if (kind_ != RunGoalKind::Quit) poller_ = player_.AddFramePoller([this] { Poll(); });
}

RunGoal::~RunGoal() {
    if (kind_ != RunGoalKind::Quit) player_.RemoveFramePoller(poller_);
}

void RunGoal::Poll() {
    if (reached_) return;
    const UpdateSnapshot& progress = boot_.progress();
    reached_ = kind_ == RunGoalKind::FirstInit ? MainLua::firstInitMark.has_value()
                                                : progress.updateOk || progress.handedOff;
    // A failed download short of the goal quits with reached_ still false.
    if (reached_ || progress.downloadFailed) player_.Quit();
}

}  // namespace vorn::app
