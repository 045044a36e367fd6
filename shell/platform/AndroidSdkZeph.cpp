/*
 * Forwards SDK calls to a Java object that is looked up on the first call. Both public call forms
 * log their arguments and end in AndroidCall, which catches what the lookup or the call throws.
 */
#include "shell/platform/AndroidSdkZeph.h"

#include <exception>

#include "engine/bridge/AndroidJavaClass.h"
#include "engine/log/Debug.h"

namespace vorn {

void AndroidSdkZeph::InitAndroidObject() {
    if (looked_) return;
    // Set before the lookup, so a lookup that throws is not tried again and later calls use
    // platformAndroidObject as it stands.
    looked_ = true;
    engine::AndroidJavaClass player{std::string(engine::kAndroidPlayerClass)};
    platformAndroidObject = player.GetStaticObject("currentActivity");
}

void AndroidSdkZeph::CallSDKFun(const std::string& param) {
    engine::Debug::Log("CallSDKFun param=" + param);
    AndroidCall("CallAndroidFunc", engine::JavaArgs{param});
}

void AndroidSdkZeph::CallSpecialSDKFun(std::string_view funcName, const std::optional<engine::JavaArgs>& param) {
    engine::Debug::Log("CallSDKFun funcName=" + std::string(funcName) + ",param=" + GetParams(param));
    AndroidCall(funcName, param);
}

void AndroidSdkZeph::AndroidCall(std::string_view className, const std::optional<engine::JavaArgs>& param) {
    try {
        InitAndroidObject();
        // className is passed as the name of the method to call; absent arguments become an empty
        // list.
        platformAndroidObject.CallWithArgs(className, param.value_or(engine::JavaArgs{}));
    } catch (const std::exception& e) {
        engine::Debug::LogException(e, "AndroidSdkZeph.AndroidCall");
    }
}

std::string AndroidSdkZeph::GetParams(const std::optional<engine::JavaArgs>& param) {
    std::string out;
    if (!param) return out;
    for (std::size_t i = 0; i < param->size(); ++i) {
        if (i > 0) out += ',';
        out += engine::JavaValueText((*param)[i]);
    }
    return out;
}

}  // namespace vorn
