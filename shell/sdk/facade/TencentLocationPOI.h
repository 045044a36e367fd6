/*
 * Declares the record type held in the poiList of TencentLocationData, with a class description
 * built once on demand.
 */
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

    ZEPH_FIELD(name, ZephText);
    ZEPH_FIELD(address, ZephText);
    ZEPH_FIELD(catalog, ZephText);
    // Held as text, so ordering by it directly would put "1000" before "200".
    ZEPH_FIELD(distance, ZephText);
    ZEPH_FIELD(latitude, ZephText);
    ZEPH_FIELD(longitude, ZephText);
    ZEPH_FIELD(uid, ZephText);
    ZEPH_FIELD(direction, ZephText);
};

inline const ZephClass& TencentLocationPOI::Class() {
    static const ZephClass c =
        ZephClass::Define<TencentLocationPOI, ZephParam>("TencentLocationPOI", ZephFields<TencentLocationPOI>());
    return c;
}

}  // namespace ZephSDK
