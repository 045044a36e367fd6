/*
 * Checks how an input script is parsed and how a player turns it into touches. Parsing is tested
 * on texts alone; playing uses a virtual clock with fixed steps, so each script line falls on a
 * known frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/app/InputScript.h"
#include "engine/app/Player.h"

namespace {

TEST(InputScript, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;  // empty: valid
    };
    const std::vector<Case> cases = {
        {"# only a comment\n\nat 1 down 10 20\nat 2 up\n", ""},
        {"frame 3 tap 5 5 finger 2\n", ""},
        {"at 1 fingers 5 100 100\nat 2 release\n", ""},
        {"at x down 1 1\n", "line 1"},
        {"at 1 down 1 1\nat 2 jump\n", "line 2"},
        {"at 1 down 1\n", "line 1"},
        {"at 1 fingers 11 0 0\n", "line 1"},
        {"at 1 up finger 12\n", "line 1"},
        {"soon down 1 1\n", "line 1"},
    };
    for (auto& c : cases) {
        engine::InputScript s;
        const engine::Status parsed = s.Parse(c.text);
        EXPECT_EQ(parsed.ok(), std::string(c.error).empty()) << c.text;
        if (!parsed) {
            EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
        }
    }
}

TEST(InputScript, DrivesTouchPhasesFrameByFrame) {
    engine::PlayerOptions o;
    o.virtualClock = true;
    // With steps of 0.1 s, "at 0.1" falls on frame 1 and "at 0.4" on frame 4.
    o.virtualStep = 0.1;
    engine::Player player(o);
    auto script = std::make_shared<engine::InputScript>();
    ASSERT_TRUE(script->Parse("at 0.1 down 10 20\nat 0.2 move 30 20\nat 0.4 up\nframe 6 fingers 5 100 100\n"));
    player.SetInputScript(script);
    std::vector<engine::TouchPhase> phases;
    for (int f = 1; f <= 5; ++f) {
        player.RunFrame();
        // Canceled stands for "no touch" here, as in frame 5 after the lift.
        phases.push_back(engine::Input::touchCount() ? engine::Input::GetTouch(0).phase : engine::TouchPhase::Canceled);
        if (f == 2) {
            // From x 10 to x 30; the first finger also acts as the mouse.
            EXPECT_EQ(engine::Input::GetTouch(0).deltaPosition, (engine::Vector2{20, 0}));
            EXPECT_TRUE(engine::Input::GetMouseButton(0));
            EXPECT_EQ(engine::Input::mousePosition().x, 30);
        }
    }
    using P = engine::TouchPhase;
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Stationary, P::Ended, P::Canceled}));
    player.RunFrame();
    EXPECT_EQ(engine::Input::touchCount(), 5);
    EXPECT_TRUE(script->finished());
}

}  // namespace
