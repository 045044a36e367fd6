#pragma once
// The Android client: every call goes to the static methods of the publisher's Java SDK class through
// the engine's Java bridge. A class that failed to load leaves every call answering null/false.
#include <memory>
#include <string_view>

#include "engine/bridge/AndroidJavaClass.h"
#include "shell/sdk/core/ZephClient.h"

namespace ZephSDK {

class ZephSDKClientAndroid : public ZephClient {
public:
    static constexpr std::string_view JAVA_CLASS = "com.korb.zephsdk.vorn.sdk.ZephSDKVorn";

    ZephSDKClientAndroid();

    ZephText invoke(std::string_view apiName, const ZephText& jsonStr) override;
    bool isSupport(std::string_view apiName) override;
    bool setCallbackDefault(std::string_view callbackFuncName, std::string_view callbackObjectName) override;

    bool loaded() const { return _javaClass != nullptr; }

private:
    std::unique_ptr<engine::AndroidJavaClass> _javaClass;
};

}  // namespace ZephSDK
