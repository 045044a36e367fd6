#pragma once
// The running frame loop as the folders below engine/app see it: where to add a function that runs once a
// frame on the main thread. The Player is the frame loop and is the current one while it exists.
#include <functional>

namespace engine {

class FrameLoop {
public:
    using PollerId = unsigned long long;

    // The running loop, or null.
    static FrameLoop* current();

    // fn runs on the main thread once per frame, before Start and Update (network I/O, queued messages).
    virtual PollerId AddFramePoller(std::function<void()> fn) = 0;
    virtual void RemoveFramePoller(PollerId id) = 0;

protected:
    FrameLoop() = default;
    ~FrameLoop() = default;
    static void SetCurrent(FrameLoop* loop);
};

}  // namespace engine
