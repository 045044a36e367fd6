/*
 * Declares a location record whose fields are set up by macros and described by a ZephClass built
 * on first use.
 */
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

    ZEPH_FIELD(latitude, ZephText);
    // Coordinates are optional text, not numbers: test for a value and convert before calculating.
    ZEPH_FIELD(longitude, ZephText);
    ZEPH_FIELD(altitude, ZephText);
    ZEPH_FIELD(accuracy, ZephText);
    ZEPH_FIELD(name, ZephText);
    ZEPH_FIELD(address, ZephText);
    ZEPH_FIELD(nation, ZephText);
    ZEPH_FIELD(province, ZephText);
    ZEPH_FIELD(city, ZephText);
    ZEPH_FIELD(district, ZephText);
    ZEPH_FIELD(town, ZephText);
    ZEPH_FIELD(village, ZephText);
    ZEPH_FIELD(street, ZephText);
    ZEPH_FIELD(streetNo, ZephText);
    // The list itself can be absent and an entry can be a null pointer, so both need a test.
    ZEPH_FIELD(poiList, std::optional<std::vector<std::shared_ptr<TencentLocationPOI>>>);
};

inline const ZephClass& TencentLocationData::Class() {
    static const ZephClass c =
        ZephClass::Define<TencentLocationData, ZephParam>("TencentLocationData", ZephFields<TencentLocationData>());
    return c;
}

}  // namespace ZephSDK
