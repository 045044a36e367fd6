#pragma once
// The device's screen brightness as the Android stand-in shows it: the system setting "screen_brightness"
// (0..255) behind android.provider.Settings$System (getInt, putInt, canWrite), the activity's window and its
// layout parameters (screenBrightness, -1 = follow the system), the API level in android.os.Build$VERSION,
// and the screens the activity was asked to open (Intent, Uri). Tests set the device up through state().
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bridge/JavaValue.h"

namespace vorn::hosts {

struct AndroidDisplayState {
    int systemBrightness = 128;
    bool canWriteSettings = false;
    int sdkInt = 30;
    double windowBrightness = -1;
    std::string packageName = "com.vorn.demo";
    std::vector<std::string> startedActivities;  // "action data" of each startActivity
    int uiThreadRuns = 0;
};

class AndroidDisplay {
public:
    static AndroidDisplayState& state();
    static void Reset() { state() = AndroidDisplayState{}; }
    // Registers the Java classes above with the bridge.
    static void Install();
    // The activity's methods this stand-in answers (getContentResolver, getPackageName, getWindow,
    // runOnUiThread, startActivity); none for any other method.
    static std::optional<engine::JavaValue> ActivityCall(std::string_view method, const engine::JavaArgs& args);
};

}  // namespace vorn::hosts
