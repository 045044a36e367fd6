#pragma once
// The platform SDK's constants, its hosts and keys (settings, [platform_sdk]) and the few values it keeps
// for the process: the re-login counter of orders and the subscription templates.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace JX_GAME_SDK {

class GameSdkSubscribeSceneInfo;

struct GameSdkConfigState {
    int PayLoginFailCount = 0;
    std::shared_ptr<GameSdkSubscribeSceneInfo> subscribeMessage;
    bool subscribeMessageIsPoped = false;
};

class GameSdkConfig {
public:
    enum class PAY_TYPE { midas = 0, w_gzh = 1, w_xcx = 2 };

    static constexpr int PAY_FAIL_COUNT = 3;
    static constexpr int TIME_OUT = 3;
    static constexpr std::string_view SDK_VERSION_NAME = "1.0.8";
    static constexpr int SDK_VERSION_CODE = 10008;
    static constexpr std::string_view BASE_SCHEME = "https://";
    static constexpr std::string_view BASE_URL_PATH = "/api/vozAz/diVuv/index.php";
    static constexpr std::string_view TIP_MESSAGE_PAY_TITLE = "充值提示";
    static constexpr int TOAST_DURATION = 4000;
    static constexpr std::string_view DEFAULT_IMEI = "zirede_imei";
    static constexpr std::string_view SubscribeSceneLogin = "login";
    static constexpr std::string_view SubscribeScenePay = "pay";

    static GameSdkConfigState& state();
    static void ResetState() { state() = GameSdkConfigState{}; }

    // Hosts (settings); the debug host serves the "debug" and "mock" environments.
    static std::string BASE_ENDPOINT();
    static std::string BASE_ENDPOINT_DEBUG();
    static std::string GetScheme() { return std::string(BASE_SCHEME); }
    static std::string GetEndpoint();
    static std::string GetUrlPath() { return std::string(BASE_URL_PATH); }
    static std::string GetRequestUrl();
    static std::string GetPosterUrl();
    static std::string getPayErrorTip(std::string_view message);
    // The key appended to every signature text (requests and the platform's answers); a secret.
    static std::string SignKey();
    // The server's "pay_type" by member name; anything unknown is Midas.
    static PAY_TYPE PayTypeOf(std::string_view payType);
};

struct GameSdkResponseCode {
    static constexpr int CODE_DEAULT = 0;
    static constexpr int CODE_SUCCESS = 1;
    static constexpr int CODE_WX_LOGIN_EXPIRE = 10001;
};

}  // namespace JX_GAME_SDK
