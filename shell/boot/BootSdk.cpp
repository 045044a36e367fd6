/*
 * Turns the boot's requests into named SDK calls and hides the SDK's types from the callers.
 * Answers come back through Adapt as a code and two plain strings, and device facts are copied
 * into a plain struct.
 */
#include "shell/boot/BootSdk.h"

#include "shell/platform/PlatformUtil.h"
#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/facade/ZephSDK.h"

namespace vorn {

namespace {

// Absent texts reach the answer as empty strings, so callers cannot tell the two apart. An empty
// answer function is skipped, because calling it would throw.
ZephSDK::ZephBack Adapt(BootSdk::Answer answer) {
    return [answer = std::move(answer)](std::int32_t code, const ZephSDK::ZephText& msg,
                                        const ZephSDK::ZephText& dataStr) {
        if (answer) answer(code, msg.value_or(""), dataStr.value_or(""));
    };
}

}  // namespace

void BootSdk::SetCallbackInitState(Answer answer) {
    ZephSDK::ZephParam param;
    ZephSDK::ZephSDK::invoke("setCallbackInitState", &param, Adapt(std::move(answer)));
}

void BootSdk::CheckUpdate(Answer answer) {
    ZephSDK::ZephParam param;
    ZephSDK::ZephSDK::invoke("checkUpdate", &param, Adapt(std::move(answer)));
}

void BootSdk::Release(std::function<void()> done) {
    // The result code is dropped: done runs whatever the SDK answers and learns nothing about
    // success.
    ZephSDK::ZephSDK::invoke("release", [done = std::move(done)](std::int32_t, const ZephSDK::ZephText&,
                                                                   const ZephSDK::ZephText&) {
        if (done) done();
    });
}

BootSdk::DeviceValues BootSdk::GetDeviceValues() {
    DeviceValues v;
    // When the platform gives no device info, these fields keep the defaults of DeviceValues;
    // zephpid is fetched separately and can still be filled.
    if (auto device = PlatformUtil::GetDeviceInfo()) {
        v.deviceId = device->deviceId.value_or("");
        v.deviceName = device->deviceName.value_or("");
        v.deviceType = device->deviceType.value_or("");
        v.osVersion = device->osVersion.value_or("");
        v.networkName = device->networkName.value_or("");
        v.operatorName = device->operatorName.value_or("");
    }
    if (auto platform = PlatformUtil::GetPlatformInfo()) v.zephpid = platform->zephpid.value_or("");
    return v;
}

}  // namespace vorn
