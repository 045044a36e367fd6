#pragma once
// Calls out to the Android activity: "CallAndroidFunc" with one text, or any named method with arguments.
// Errors are logged, never thrown to the caller.
#include <optional>
#include <string>
#include <string_view>

#include "engine/bridge/AndroidJavaObject.h"
#include "shell/sdk/core/BaseSdk.h"

namespace vorn {

class AndroidSdkZeph : public ZephSDK::BaseSdk<AndroidSdkZeph> {
public:
    void InitSDK() {}
    // Once: the activity from the Android player class's static field "currentActivity".
    void InitAndroidObject();
    void CallSDKFun(const std::string& param);
    void CallSpecialSDKFun(std::string_view funcName, const std::optional<engine::JavaArgs>& param);
    void AndroidCall(std::string_view className, const std::optional<engine::JavaArgs>& param);
    static std::string GetParams(const std::optional<engine::JavaArgs>& param);

    engine::AndroidJavaObject platformAndroidObject;

private:
    bool looked_ = false;
};

}  // namespace vorn
