/*
 * Turns login and role events into dispatcher calls. Each method fills a parameter object on the
 * stack, passes its address to ZephSDK::invoke under the method's own name, and drops the returned
 * text. Two events send a ZephRole, the others an open ZephParam with named entries.
 */
#include "shell/sdk/facade/FLog.h"

#include "shell/sdk/facade/ZephRole.h"
#include "shell/sdk/facade/ZephSDK.h"

namespace ZephSDK {

void FLog::logLoginFinish(const ZephText& uid) {
    ZephParam param;
    param.put("uid", uid);
    ZephSDK::invoke("logLoginFinish", &param);
}

void FLog::logSelectServer(const ZephText& roleLevel, const ZephText& userName, const ZephText& serverId) {
    ZephParam param;
    // The user name travels under the key "name", not "userName".
    param.put("roleLevel", roleLevel).put("name", userName).put("serverId", serverId);
    ZephSDK::invoke("logSelectServer", &param);
}

void FLog::logCreateRole(const ZephText& roleId, const ZephText& roleName, const ZephText& serverId,
                         const ZephText& serverName) {
    ZephRole role;
    role.roleId = roleId;
    role.roleName = roleName;
    // The caller gives no level for a new role, so the text "0" is sent.
    role.roleLevel = "0";
    role.serverId = serverId;
    role.serverName = serverName;
    ZephSDK::invoke("logCreateRole", &role);
}

void FLog::logEnterGame(const ZephText& roleId, const ZephText& roleName, const ZephText& roleLevel,
                        const ZephText& serverId, const ZephText& serverName) {
    ZephRole role;
    role.roleId = roleId;
    role.roleName = roleName;
    role.roleLevel = roleLevel;
    role.serverId = serverId;
    role.serverName = serverName;
    ZephSDK::invoke("logEnterGame", &role);
}

void FLog::logRoleLevel(const ZephText& roleLevel, const ZephText& serverId) {
    ZephParam param;
    param.put("roleLevel", roleLevel).put("serverId", serverId);
    ZephSDK::invoke("logRoleLevel", &param);
}

}  // namespace ZephSDK
