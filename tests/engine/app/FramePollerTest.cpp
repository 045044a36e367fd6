/*
 * Checks that a frame poller can remove itself and add another from inside its own call: over
 * three frames the first runs once, the second twice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Player.h"

namespace {

TEST(FramePoller, APollerMayRemoveItselfAndAddAnotherWhileRunning) {
    engine::PlayerOptions o;
    o.virtualClock = true;
    engine::Player player(o);
    std::vector<int> calls;
    engine::Player::PollerId self = 0;
    self = player.AddFramePoller([&] {
        calls.push_back(1);
        player.RemoveFramePoller(self);
        player.AddFramePoller([&] { calls.push_back(2); });  // runs from the next frame on
    });
    player.RunFrames(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

}  // namespace
