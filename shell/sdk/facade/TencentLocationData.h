#pragma once
// A located position with its address and the points of interest around it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/facade/TencentLocationPOI.h"

namespace ZephSDK {

class TencentLocationData : public ZephParam {
    ZEPH_RECORD(TencentLocationData)

    ZephText latitude;
    ZephText longitude;
    ZephText altitude;
    ZephText accuracy;
    ZephText name;
    ZephText address;
    ZephText nation;
    ZephText province;
    ZephText city;
    ZephText district;
    ZephText town;
    ZephText village;
    ZephText street;
    ZephText streetNo;
    std::optional<std::vector<std::shared_ptr<TencentLocationPOI>>> poiList;
};

inline const ZephClass& TencentLocationData::Class() {
    static const ZephClass c =
        ZephClass::Define<TencentLocationData, ZephParam>("TencentLocationData", {
                 ZephProperty::Field<&TencentLocationData::latitude>("latitude"),
                 ZephProperty::Field<&TencentLocationData::longitude>("longitude"),
                 ZephProperty::Field<&TencentLocationData::altitude>("altitude"),
                 ZephProperty::Field<&TencentLocationData::accuracy>("accuracy"),
                 ZephProperty::Field<&TencentLocationData::name>("name"),
                 ZephProperty::Field<&TencentLocationData::address>("address"),
                 ZephProperty::Field<&TencentLocationData::nation>("nation"),
                 ZephProperty::Field<&TencentLocationData::province>("province"),
                 ZephProperty::Field<&TencentLocationData::city>("city"),
                 ZephProperty::Field<&TencentLocationData::district>("district"),
                 ZephProperty::Field<&TencentLocationData::town>("town"),
                 ZephProperty::Field<&TencentLocationData::village>("village"),
                 ZephProperty::Field<&TencentLocationData::street>("street"),
                 ZephProperty::Field<&TencentLocationData::streetNo>("streetNo"),
                 ZephProperty::Field<&TencentLocationData::poiList>("poiList")});
    return c;
}

}  // namespace ZephSDK
