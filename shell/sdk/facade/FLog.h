/*
 * Offers the log events as static calls without results, so a caller gets no sign of failure.
 */
#pragma once
// Login and role events for the publisher's logs; fire and forget.
#include "shell/sdk/core/ZephType.h"

namespace ZephSDK {

struct FLog {
    static void logLoginFinish(const ZephText& uid);
    // Level comes first here but third in logEnterGame; since the arguments are all text, a
    // swapped order still compiles.
    static void logSelectServer(const ZephText& roleLevel, const ZephText& userName, const ZephText& serverId);
    static void logCreateRole(const ZephText& roleId, const ZephText& roleName, const ZephText& serverId,
                              const ZephText& serverName);
    static void logEnterGame(const ZephText& roleId, const ZephText& roleName, const ZephText& roleLevel,
                             const ZephText& serverId, const ZephText& serverName);
    static void logRoleLevel(const ZephText& roleLevel, const ZephText& serverId);
};

}  // namespace ZephSDK
