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

    ZephText deviceId;
    ZephText deviceName;
    ZephText deviceType;
    ZephText appVersion;
    ZephText sdkVersion;
    ZephText osVersion;
    ZephText networkName;
    ZephText operatorName;
    ZephText packageName;
};

inline const ZephClass& DeviceInfo::Class() {
    static const ZephClass c =
        ZephClass::Define<DeviceInfo, ZephParam>("DeviceInfo", {
                 ZephProperty::Field<&DeviceInfo::deviceId>("deviceId"),
                 ZephProperty::Field<&DeviceInfo::deviceName>("deviceName"),
                 ZephProperty::Field<&DeviceInfo::deviceType>("deviceType"),
                 ZephProperty::Field<&DeviceInfo::appVersion>("appVersion"),
                 ZephProperty::Field<&DeviceInfo::sdkVersion>("sdkVersion"),
                 ZephProperty::Field<&DeviceInfo::osVersion>("osVersion"),
                 ZephProperty::Field<&DeviceInfo::networkName>("networkName"),
                 ZephProperty::Field<&DeviceInfo::operatorName>("operatorName"),
                 ZephProperty::Field<&DeviceInfo::packageName>("packageName")});
    return c;
}

}  // namespace ZephSDK
