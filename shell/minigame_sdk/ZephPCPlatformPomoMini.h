#pragma once
// The publisher SDK's platform adapter for the Pomo platform on the WeChat host (tag "pomomini"): the
// SDK's standard operations and a few platform extras served by the platform SDK (JX_GAME_SDK::GameSdk),
// and the iOS payment switch injected into the remote configuration. Named by class in the SDK's init
// parameters ("targetPlatformAdapterName" = "ZephPCPlatformPomoMini").
#include <string_view>

#include "shell/sdk/facade/wechat/ZephPCWxMiniPlatformBase.h"

namespace ZephSDK {

class ZephPCPlatformPomoMini : public ZephPCWxMiniPlatformBase {
public:
    static constexpr std::string_view VERSION = "1.0.10";
    static constexpr std::string_view BUILD = "20220609";

    ZephPCPlatformPomoMini();
    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }

    void init(ZephParam& param);
    void login(ZephParam& param);
    void pay(ZephParam& param);
    void Pay3rd(ZephParam& param);
    void getCfgDataInject(ZephParam& param);
    void logSelectServer(ZephParam&) { RoleDataReport(1); }
    void logCreateRole(ZephParam&) { RoleDataReport(2); }
    void logEnterGame(ZephParam&) { RoleDataReport(3); }
    void logRoleLevel(ZephParam&) { RoleDataReport(4); }
    void showExitDialog(ZephParam& param);
    void release(ZephParam& param);
    void shareAppMessageInjectByHand(ZephParam& param);
    void pmShareAppMessage(ZephParam& param);
    void initOnShareAppMessageInjectByHand(ZephParam& param);
    void pmOnShareAppMessage(ZephParam& param);
    void pmSendSms(ZephParam& param);
    void pmBindPhone(ZephParam& param);
    void pmServiceMessage(ZephParam& param);

private:
    void StartPlatformSdk(const ZephParam& param);
    void RoleDataReport(int dataType);
};

}  // namespace ZephSDK
