#pragma once
// Screen brightness on Android, through the activity of the engine's Android player class. Failures of the
// Java side are logged as exceptions and never reach the caller.
namespace vorn {

struct ScreenUtil {
    // The system setting "screen_brightness" (0..255); -1 when it cannot be read.
    static int TryGetBrightness();
    // The activity window's brightness: brightness / 255, or -1 (follow the system) for a negative value.
    static void TrySetActivityBrightness(int brightness);
    // Writes the system setting when the app may write system settings and lets the window follow it;
    // without that permission opens the system's permission screen on API level 23 and above.
    static void TrySetSystemBrightness(int brightness);
};

}  // namespace vorn
