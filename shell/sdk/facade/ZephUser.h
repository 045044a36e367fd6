#pragma once
// The logged-in user.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephUser : public ZephParam {
    ZEPH_RECORD(ZephUser)

    ZephText uid;
    ZephText name;

    bool IsAvail() const { return uid.has_value() && !uid->empty(); }
};

inline const ZephClass& ZephUser::Class() {
    static const ZephClass c =
        ZephClass::Define<ZephUser, ZephParam>("ZephUser", {
                 ZephProperty::Field<&ZephUser::uid>("uid"),
                 ZephProperty::Field<&ZephUser::name>("name")});
    return c;
}

}  // namespace ZephSDK
