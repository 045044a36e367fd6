#pragma once
// The SDK facade's static invoke, reached by class name through the registry (the facade sits above the
// client and registers "ZephSDK.ZephSDK" when the program starts).
#include <string_view>

#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephSDKWrapper {
public:
    static constexpr std::string_view SDK_CLASS = "ZephSDK.ZephSDK";
    // What ZephSDK::invoke returned; null when the registry has no such class or operation.
    static ZephText invoke(std::string_view apiName, ZephParam* param, ZephBack callback);
};

}  // namespace ZephSDK
