#include "app/BootWatch.h"

#include "shell/boot/UpdateWork.h"

namespace vorn::app {

BootWatch::BootWatch(engine::Player& player) : player_(player) {
    poller_ = player_.AddFramePoller([this] { Capture(); });
}

BootWatch::~BootWatch() { player_.RemoveFramePoller(poller_); }

void BootWatch::Capture() {
    const UpdateWork* boot = UpdateWork::Instance();
    if (!boot) return;
    progress_ = boot->Progress();
    // The list only grows; copy it only when it did.
    if (boot->fetchFailures().size() != failures_.size()) failures_ = boot->fetchFailures();
}

}  // namespace vorn::app
