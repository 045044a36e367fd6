// Screen brightness through the Android stand-in's settings, window and permission screen.
#include <gtest/gtest.h>

#include "engine/log/Debug.h"
#include "engine/bridge/JavaRegistry.h"
#include "hosts/android/AndroidDisplay.h"
#include "shell/ui/ScreenUtil.h"

namespace vorn {
namespace {

using hosts::AndroidDisplay;

// Runs the brightness calls against a simulated Android display and reads the outcome from its
// state, which is static and shared by the tests. Reading takes the system setting, while setting
// the activity's brightness changes the window alone.
TEST(ScreenUtilTest, ReadsTheSystemSettingAndSetsTheWindowOnTheUiThread) {
    AndroidDisplay::state().systemBrightness = 200;
    EXPECT_EQ(ScreenUtil::TryGetBrightness(), 200);
    struct Case {
        int brightness;
        double window;
    };
    // The window takes a fraction of 255: 51 / 255 = 0.2 and 255 / 255 = 1. A negative input gives
    // -1, the window value for following the system.
    for (const Case& c : {Case{51, 0.2}, Case{255, 1.0}, Case{-5, -1.0}}) {
        ScreenUtil::TrySetActivityBrightness(c.brightness);
        EXPECT_NEAR(AndroidDisplay::state().windowBrightness, c.window, 1e-9) << c.brightness;
    }
    // One run on the UI thread for each of the three calls above.
    EXPECT_EQ(AndroidDisplay::state().uiThreadRuns, 3);
    EXPECT_EQ(AndroidDisplay::state().systemBrightness, 200) << "the window only";
}

TEST(ScreenUtilTest, TheSystemSettingIsWrittenOnlyWithThePermissionElseItsScreenOpensFromApi23) {
    struct Case {
        bool canWrite;
        int sdk;
        int systemAfter;
        std::vector<std::string> opened;
    };
    // With the permission, 90 is written. Without it the setting stays at 128, and the permission
    // screen opens on API 23 but not on 22.
    const Case cases[] = {
        {true, 30, 90, {}},
        {false, 23, 128, {"android.settings.action.MANAGE_WRITE_SETTINGS package:com.vorn.demo"}},
        {false, 22, 128, {}},
    };
    for (const Case& c : cases) {
        // Restores the 128 that the refused rows expect and empties the list of started
        // activities, so no row sees the one before.
        AndroidDisplay::Reset();
        AndroidDisplay::state().canWriteSettings = c.canWrite;
        AndroidDisplay::state().sdkInt = c.sdk;
        // A marker value: a successful write replaces it with -1, a refused one leaves it alone.
        AndroidDisplay::state().windowBrightness = 0.5;
        ScreenUtil::TrySetSystemBrightness(90);
        EXPECT_EQ(AndroidDisplay::state().systemBrightness, c.systemAfter) << c.canWrite << c.sdk;
        EXPECT_EQ(AndroidDisplay::state().startedActivities, c.opened) << c.canWrite << c.sdk;
        EXPECT_DOUBLE_EQ(AndroidDisplay::state().windowBrightness, c.canWrite ? -1.0 : 0.5) << "follows the system";
    }
}

TEST(ScreenUtilTest, JavaFailuresAreLoggedAndNeverThrown) {
    std::vector<std::string> exceptions;
    auto sub = engine::Debug::Subscribe([&](const std::string& c, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Exception) exceptions.push_back(c);
    });
    hosts::AndroidDisplay::state().canWriteSettings = false;
    // With the permission refused, the call has to ask for the SDK version, and that lookup now
    // fails on the missing class.
    engine::JavaRegistry::Unregister("android.os.Build$VERSION");
    ScreenUtil::TrySetSystemBrightness(10);
    // Comes before the assertions because a failed ASSERT_EQ leaves the test at once and would
    // skip it.
    hosts::AndroidDisplay::Install();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("ClassNotFoundException: android.os.Build$VERSION"), std::string::npos) << exceptions[0];
}

}  // namespace
}  // namespace vorn
