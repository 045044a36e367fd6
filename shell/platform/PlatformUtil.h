#pragma once
// The publisher SDK's platform and device records, read synchronously from the client.
#include <memory>
#include <string_view>

#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/facade/DeviceInfo.h"
#include "shell/sdk/facade/PlatformInfo.h"

namespace vorn {

struct PlatformUtil {
    static std::shared_ptr<ZephSDK::PlatformInfo> GetPlatformInfo();
    static std::shared_ptr<ZephSDK::DeviceInfo> GetDeviceInfo();
    static std::shared_ptr<ZephSDK::ZephParam> GetZephParam(const ZephSDK::ZephText& dataStr);
    static void SetParam(ZephSDK::ZephEntity& data, std::string_view key, const ZephSDK::ZephText& value);
};

}  // namespace vorn
