#pragma once
// A game role, as the SDK's event logs take it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephRole : public ZephParam {
    ZEPH_RECORD(ZephRole)

    ZEPH_FIELD(roleId, ZephText);
    ZEPH_FIELD(roleName, ZephText);
    ZEPH_FIELD(roleLevel, ZephText);
    ZEPH_FIELD(serverId, ZephText);
    ZEPH_FIELD(serverName, ZephText);
};

inline const ZephClass& ZephRole::Class() {
    static const ZephClass c =
        ZephClass::Define<ZephRole, ZephParam>("ZephRole", ZephFields<ZephRole>());
    return c;
}

}  // namespace ZephSDK
