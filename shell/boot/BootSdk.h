#pragma once
// What the boot asks of the publisher SDK, through ZephSDK::invoke: the init state, the package update
// check, the release before exit and the device and platform records for telemetry. Answers arrive on
// the main thread; absent texts arrive as "".
#include <functional>
#include <string>

#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

class BootSdk {
public:
    using Answer = std::function<void(int code, const std::string& msg, const std::string& dataStr)>;

    // "setCallbackInitState" with an empty parameter.
    static void SetCallbackInitState(Answer answer);
    // "checkUpdate" with an empty parameter.
    static void CheckUpdate(Answer answer);
    // "release"; `done` runs on the answer, whatever it says.
    static void Release(std::function<void()> done);

    using DeviceValues = SdkDeviceValues;
    // "getDeviceInfo" and "getPlatformInfo".
    static DeviceValues GetDeviceValues();
};

}  // namespace vorn
