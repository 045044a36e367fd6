#pragma once
// A point of interest near a located position.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class TencentLocationPOI : public ZephParam {
    ZEPH_RECORD(TencentLocationPOI)

    ZephText name;
    ZephText address;
    ZephText catalog;
    ZephText distance;
    ZephText latitude;
    ZephText longitude;
    ZephText uid;
    ZephText direction;
};

inline const ZephClass& TencentLocationPOI::Class() {
    static const ZephClass c =
        ZephClass::Define<TencentLocationPOI, ZephParam>("TencentLocationPOI", {
                 ZephProperty::Field<&TencentLocationPOI::name>("name"),
                 ZephProperty::Field<&TencentLocationPOI::address>("address"),
                 ZephProperty::Field<&TencentLocationPOI::catalog>("catalog"),
                 ZephProperty::Field<&TencentLocationPOI::distance>("distance"),
                 ZephProperty::Field<&TencentLocationPOI::latitude>("latitude"),
                 ZephProperty::Field<&TencentLocationPOI::longitude>("longitude"),
                 ZephProperty::Field<&TencentLocationPOI::uid>("uid"),
                 ZephProperty::Field<&TencentLocationPOI::direction>("direction")});
    return c;
}

}  // namespace ZephSDK
