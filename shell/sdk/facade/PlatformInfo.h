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

    ZEPH_FIELD(zephgid, ZephText);
    ZEPH_FIELD(zephpid, ZephText);
    ZEPH_FIELD(zephpidraw, ZephText);
    ZEPH_FIELD(zephptag, ZephText);
    ZEPH_FIELD(zephptagraw, ZephText);
    ZEPH_FIELD(channelZeph, ZephText);
    ZEPH_FIELD(channelSY, ZephText);
};

inline const ZephClass& PlatformInfo::Class() {
    static const ZephClass c =
        ZephClass::Define<PlatformInfo, ZephParam>("PlatformInfo", ZephFields<PlatformInfo>());
    return c;
}

}  // namespace ZephSDK
