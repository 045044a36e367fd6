/*
 * Describes the device as a record of nullable texts, with a class descriptor built from the
 * record's own field list. A fact that was not filled in stays null, which differs from empty
 * text.
 */
#pragma once
// Device facts the publisher SDK reports.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class DeviceInfo : public ZephParam {
    ZEPH_RECORD(DeviceInfo)

    ZEPH_FIELD(deviceId, ZephText);
    ZEPH_FIELD(deviceName, ZephText);
    ZEPH_FIELD(deviceType, ZephText);
    ZEPH_FIELD(appVersion, ZephText);
    ZEPH_FIELD(sdkVersion, ZephText);
    ZEPH_FIELD(osVersion, ZephText);
    ZEPH_FIELD(networkName, ZephText);
    ZEPH_FIELD(operatorName, ZephText);
    ZEPH_FIELD(packageName, ZephText);
};

// Inline, so many source files can include this header and still share one static descriptor.
inline const ZephClass& DeviceInfo::Class() {
    static const ZephClass c =
        ZephClass::Define<DeviceInfo, ZephParam>("DeviceInfo", ZephFields<DeviceInfo>());
    return c;
}

}  // namespace ZephSDK
