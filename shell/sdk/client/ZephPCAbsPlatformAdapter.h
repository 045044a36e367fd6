#pragma once
// Base of the platform adapters (one per mini-game platform): the platform's ids in the global data, the
// kept login-state listener and login answers, and the login-verification answer ("setOauthData").
// A platform adapter class that publishes an API of the same name serves it in place of these.
#include <cstdint>
#include <string>

#include "shell/sdk/client/ZephPCAbsAdapter.h"

namespace ZephSDK {

class ZephPCAbsPlatformAdapter : public ZephPCAbsAdapter {
public:
    static constexpr std::int32_t ZEPHCODE_LOGIN_STATE_LOGIN_SUCC = 1;
    static constexpr std::int32_t ZEPHCODE_LOGIN_STATE_LOGIN_FAIL = -1;
    static constexpr std::int32_t ZEPHCODE_LOGIN_STATE_LOGIN_CANCEL = -2;
    static constexpr std::int32_t ZEPHCODE_LOGIN_STATE_SWITCH_SUCC = 3;
    static constexpr std::int32_t ZEPHCODE_LOGIN_STATE_SWITCH_FAIL = 4;
    static constexpr std::int32_t ZEPHCODE_LOGIN_STATE_LOGOUT_SUCC = 5;
    static constexpr std::int32_t ZEPHCODE_LOGIN_STATE_LOGOUT_FAIL = 6;
    static constexpr std::int32_t ZEPHCODE_EXIT_DIALOG_EXIT_APP = 1;
    static constexpr std::int32_t ZEPHCODE_EXIT_DIALOG_CANCEL_EXIT = -1;
    static constexpr std::int32_t ZEPHCODE_EXIT_DIALOG_SHOW_GAME_DIALOG = 2;

    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }

    void SetPlatformInfo(const std::string& zephpid, const std::string& zephptag) {
        InitPlatInfo(zephpid, zephptag, zephpid, zephptag);
    }
    void InitPlatInfo(const std::string& zephpid, const std::string& zephptag, const std::string& zephpidraw,
                      const std::string& zephptagraw);

    // APIs
    void setCallbackLoginState(ZephParam& param);
    void setOauthData(ZephParam& param);

    ZephParam MakeLoginData(const std::string& uid, const std::string& name, std::shared_ptr<ZephParam> ext);
    void DoCallbackLoginState(std::int32_t code, const std::string& msg) { DoCallbackLoginState(code, msg, {}, {}, nullptr); }
    void DoCallbackLoginState(std::int32_t code, const std::string& msg, const std::string& uid, const std::string& name,
                              std::shared_ptr<ZephParam> ext);
    const ZephParam& GetOauthData() const { return _oauthData; }
    const ZephParam& loginStateParam() const { return _paramLoginState; }

    static void LogCustomEvent(const std::string& eventType, const std::string& eventName, const std::string& eventValue);

protected:
    ZephParam _paramLoginState;
    ZephParam _oauthData;
};

}  // namespace ZephSDK
