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

    ZephText roleId;
    ZephText roleName;
    ZephText roleLevel;
    ZephText serverId;
    ZephText serverName;
};

inline const ZephClass& ZephRole::Class() {
    static const ZephClass c =
        ZephClass::Define<ZephRole, ZephParam>("ZephRole", {
                 ZephProperty::Field<&ZephRole::roleId>("roleId"),
                 ZephProperty::Field<&ZephRole::roleName>("roleName"),
                 ZephProperty::Field<&ZephRole::roleLevel>("roleLevel"),
                 ZephProperty::Field<&ZephRole::serverId>("serverId"),
                 ZephProperty::Field<&ZephRole::serverName>("serverName")});
    return c;
}

}  // namespace ZephSDK
