/*
 * Looks up the platform's three ids in the current settings at the time of the call, so a changed
 * setting shows at the next call.
 */
#include "shell/minigame_sdk/ZephConfigPomoMini.h"

#include "engine/core/Settings.h"

namespace ZephSDK {

std::string ZephConfigPomoMini::zephpid() { return engine::Settings::Current().GetString("platform_sdk.zephpid"); }
std::string ZephConfigPomoMini::wxAppid() { return engine::Settings::Current().GetString("platform_sdk.wx_appid"); }
std::string ZephConfigPomoMini::pomoAppid() { return engine::Settings::Current().GetString("platform_sdk.pomo_appid"); }

}  // namespace ZephSDK
