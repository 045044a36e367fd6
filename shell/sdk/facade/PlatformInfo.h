#pragma once
// Platform facts the publisher SDK reports: ids and tags of the game, platform and channel.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class PlatformInfo : public ZephParam {
    ZEPH_RECORD(PlatformInfo)

    ZephText zephgid;
    ZephText zephpid;
    ZephText zephpidraw;
    ZephText zephptag;
    ZephText zephptagraw;
    ZephText channelZeph;
    ZephText channelSY;
};

inline const ZephClass& PlatformInfo::Class() {
    static const ZephClass c =
        ZephClass::Define<PlatformInfo, ZephParam>("PlatformInfo", {
                 ZephProperty::Field<&PlatformInfo::zephgid>("zephgid"),
                 ZephProperty::Field<&PlatformInfo::zephpid>("zephpid"),
                 ZephProperty::Field<&PlatformInfo::zephpidraw>("zephpidraw"),
                 ZephProperty::Field<&PlatformInfo::zephptag>("zephptag"),
                 ZephProperty::Field<&PlatformInfo::zephptagraw>("zephptagraw"),
                 ZephProperty::Field<&PlatformInfo::channelZeph>("channelZeph"),
                 ZephProperty::Field<&PlatformInfo::channelSY>("channelSY")});
    return c;
}

}  // namespace ZephSDK
