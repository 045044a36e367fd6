#pragma once
// Keeps what the boot component showed, frame by frame, so that the run's closing lines and report still
// have it after the game quit (a quit destroys every scene object, the boot component included).
#include <vector>

#include "engine/app/Player.h"
#include "shell/boot/FetchFailure.h"
#include "shell/boot/UpdateSnapshot.h"

namespace vorn::app {

class BootWatch {
public:
    explicit BootWatch(engine::Player& player);
    ~BootWatch();
    BootWatch(const BootWatch&) = delete;
    BootWatch& operator=(const BootWatch&) = delete;

    // Takes the boot's state now, if the boot component is still there.
    void Capture();
    const UpdateSnapshot& progress() const { return progress_; }
    const std::vector<FetchFailure>& failures() const { return failures_; }

private:
    engine::Player& player_;
    engine::Player::PollerId poller_{};
    UpdateSnapshot progress_;
    std::vector<FetchFailure> failures_;
};

}  // namespace vorn::app
