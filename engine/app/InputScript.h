#pragma once
// A small script of touches for headless runs and tests. One command a line; '#' starts a comment:
//   at 1.5 down 540 1200 [finger N]   finger down (screen pixels, origin bottom-left)
//   at 1.6 move 560 1200 [finger N]
//   at 1.7 up [finger N]
//   at 2.0 tap 100 100                 down now, up on the next frame
//   at 3.0 fingers 5 540 1200          five fingers down, 20 px apart
//   at 3.5 release                     every finger up
// "frame N" may stand for "at T": the command applies at the start of frame N. Times are seconds of the
// Player's real clock (virtual under --virtual-time).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

class InputScript {
public:
    struct Command {
        double at = -1;         // seconds, or -1 when frame is used
        long long frame = -1;
        std::string verb;
        Vector2 position;
        int finger = 0;
        int count = 1;
        int line = 0;
    };

    // Fails with a message naming the line when the text is not a valid script.
    Status Parse(const std::string& text);
    Status LoadFile(const std::string& path);
    // Feeds every command due by now into Input; call before Input::BeginFrame.
    void FeedDue(double realTime, long long frame);
    bool finished() const {
        return nextTimed_ >= timed_.size() && nextFramed_ >= framed_.size() && pendingUps_.empty();
    }
    const std::vector<Command>& commands() const { return commands_; }

private:
    void Apply(const Command& c);
    std::vector<Command> commands_;
    std::vector<Command> timed_, framed_;
    size_t nextTimed_ = 0, nextFramed_ = 0;
    std::vector<int> pendingUps_;  // taps release on the following frame
};

}  // namespace engine
