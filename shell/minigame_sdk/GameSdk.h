#pragma once
// The mini-game platform SDK's entry: start-up, login, orders and their payment, the iOS payment
// switch, phone binding, customer service, sharing, subscription prompts and role data reports. No
// operation throws to its caller; each callback runs as the operation's description says.
#include <functional>
#include <map>
#include <string>

#include "shell/minigame_sdk/GameSdkPay.h"
#include "shell/minigame_sdk/GameSdkRecords.h"
#include "shell/minigame_sdk/GameSdkWechat.h"

namespace JX_GAME_SDK {

class GameSdk {
public:
    static void Init(GameSdkInitParam gameSdkInitParam, std::string env, std::function<void()> callback);
    static void Login(GameSdkLoginParam gameSdkLoginParam, GameSdkBack<GameSdkLoginCallback> successCallback,
                      GameSdkBack<GameSdkLoginCallback> failCallback, GameSdkBack<GameSdkLoginCallback> compCallback);
    static void LoginInfo(GameSdkBack<GameSdkLoginCallback> successCallback, GameSdkBack<GameSdkLoginCallback> failCallback,
                          GameSdkBack<GameSdkLoginCallback> compCallback);
    // `done` (optional) gets the payment's outcome once: 1 paid or handed over, -1 failed, -2 cancelled.
    static void Pay(GameSdkPayParam gameSdkPayParam, GameSdkPayDone done = {});
    static void PayConfig(GameSdkPayConfigParam param, GameSdkBack<GameSdkPayConfigCallback> successCallback,
                          GameSdkBack<GameSdkPayConfigCallback> failCallback,
                          GameSdkBack<GameSdkPayConfigCallback> compCallback);
    static void SendSms(GameSdkSendSmsParam param, GameSdkBack<GameSdkSendSmsCallback> successCallback,
                        GameSdkBack<GameSdkSendSmsCallback> failCallback, GameSdkBack<GameSdkSendSmsCallback> compCallback);
    static void BindPhone(GameSdkBindPhoneParam param, GameSdkBack<GameSdkBindPhoneCallback> successCallback,
                          GameSdkBack<GameSdkBindPhoneCallback> failCallback,
                          GameSdkBack<GameSdkBindPhoneCallback> compCallback);
    static void ServiceMessage(GameSdkServiceMessageParam param, GameSdkBack<GameSdkServiceMessageCallback> successCallback,
                               GameSdkBack<GameSdkServiceMessageCallback> failCallback,
                               GameSdkBack<GameSdkServiceMessageCallback> compCallback);
    static void ShareAppMessage(GameSdkShareAppMessageParam param);
    static void OnShareAppMessage(GameSdkShareAppMessageParam param);
    static void DataReport(GameSdkDataReportParam param);
    static void SubscribeMessage(const std::string& type);
    static void getSubscribeMessageData();
    static void SubscribeMessageReport(const std::map<std::string, std::string>& result);

    // Back to a process in which the SDK never ran (tests).
    static void ResetState();
};

}  // namespace JX_GAME_SDK
