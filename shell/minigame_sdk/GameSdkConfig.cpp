/*
 * Builds the SDK's addresses from settings and the current environment and platform, and holds its
 * process-wide state. Settings are read on each call, so nothing here caches a host or key.
 */
#include "shell/minigame_sdk/GameSdkConfig.h"

#include "engine/core/Settings.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"

namespace JX_GAME_SDK {

GameSdkConfigState& GameSdkConfig::state() {
    static GameSdkConfigState s;
    return s;
}

std::string GameSdkConfig::BASE_ENDPOINT() { return engine::Settings::Current().GetString("platform_sdk.endpoint"); }

std::string GameSdkConfig::BASE_ENDPOINT_DEBUG() {
    return engine::Settings::Current().GetString("platform_sdk.endpoint_debug");
}

std::string GameSdkConfig::GetEndpoint() {
    const std::string& env = GameSdkDockingConfig::getSingleInstance().getEnv();
    // Only "debug" and "mock" lead to the debug host; any other name, even an unknown one, gets
    // the normal one.
    return env == GameSdkDockingConfig::ENV_DEBUG || env == GameSdkDockingConfig::ENV_MOCK ? BASE_ENDPOINT_DEBUG()
                                                                                             : BASE_ENDPOINT();
}

std::string GameSdkConfig::GetRequestUrl() { return GetScheme() + GetEndpoint() + GetUrlPath(); }

std::string GameSdkConfig::GetPosterUrl() {
    const bool ios = GameSdkDockingConfig::getSingleInstance().getPlatform() == "ios";
    // The slash is added here, so the host setting needs none at its end. Every platform but "ios"
    // gets the Android page.
    return GetScheme() + engine::Settings::Current().GetString("platform_sdk.report_host") + "/" +
           (ios ? "face/pgIns.php" : "face/andUserInfo.php");
}

std::string GameSdkConfig::getPayErrorTip(std::string_view message) {
    return "充值异常，请联系客服.code:" + std::string(message);
}

std::string GameSdkConfig::SignKey() { return engine::Settings::Current().GetString("platform_sdk.sign_key"); }

// The match is exact and case-sensitive, so "W_XCX" or an empty text yields midas.
GameSdkConfig::PAY_TYPE GameSdkConfig::PayTypeOf(std::string_view payType) {
    if (payType == "w_gzh") return PAY_TYPE::w_gzh;
    if (payType == "w_xcx") return PAY_TYPE::w_xcx;
    return PAY_TYPE::midas;
}

}  // namespace JX_GAME_SDK
