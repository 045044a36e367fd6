/*
 * Reads SDK records by invoking a named client call and parsing the JSON it returns, and builds
 * parameter objects for such calls.
 */
#include "shell/platform/PlatformUtil.h"

#include "shell/sdk/facade/ZephSDK.h"

namespace vorn {

std::shared_ptr<ZephSDK::PlatformInfo> PlatformUtil::GetPlatformInfo() {
    return ZephSDK::PlatformInfo::FromJson(ZephSDK::ZephSDKApi<ZephSDK::ZephSDKClient>::invoke("getPlatformInfo"));
}

std::shared_ptr<ZephSDK::DeviceInfo> PlatformUtil::GetDeviceInfo() {
    return ZephSDK::DeviceInfo::FromJson(ZephSDK::ZephSDKApi<ZephSDK::ZephSDKClient>::invoke("getDeviceInfo"));
}

std::shared_ptr<ZephSDK::ZephParam> PlatformUtil::GetZephParam(const ZephSDK::ZephText& dataStr) {
    return std::make_shared<ZephSDK::ZephParam>(dataStr);
}

// Writes into the caller's entity through the reference, so the change is seen by whoever else
// holds that entity.
void PlatformUtil::SetParam(ZephSDK::ZephEntity& data, std::string_view key, const ZephSDK::ZephText& value) {
    data.put(key, value);
}

}  // namespace vorn
