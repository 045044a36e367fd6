#pragma once
// The WeChat-facing half of the platform SDK: the host's base facts at start, the platform's share
// configuration and the host share hooks, and the login (the host's login code exchanged for the
// platform's user record). Also the host toasts and payment dialogs every part shows.
#include <functional>
#include <string>
#include <vector>

#include "engine/bridge/MiniGameHost.h"
#include "shell/minigame_sdk/GameSdkRecords.h"
#include "shell/minigame_sdk/GameSdkResponse.h"

namespace JX_GAME_SDK {

template <class T>
using GameSdkBack = std::function<void(const T&)>;

class GameSdkWechat {
public:
    static constexpr int LOGIN_TIMEOUT_MS = 5000;

    static void InitBaseInfo(std::function<void()> callback);
    static void Login(GameSdkLoginParam gameSdkLoginParam, GameSdkBack<GameSdkLoginCallback> successCallback,
                      GameSdkBack<GameSdkLoginCallback> failCallback, GameSdkBack<GameSdkLoginCallback> compCallback);
    static void share();
    static GameSdkShareAppMessageParam getShareDataToWx();
    static std::string mergeQueryShareExt(const std::vector<std::string>& exts);

    static GameSdkLoginCallback convertResponse2GameSdkLoginCallback(
        const GameSdkResponse<GameSdkLoginResponseInfo>* response);
    static GameSdkLoginCallback InitGameSdkLoginCallback(const GameSdkLoginResponseInfo& info);
    static void SetGameSdkLoginInfo(std::shared_ptr<GameSdkLoginResponseInfo> info);

    static engine::HostShareContent ShareContent(const std::string& title, const std::string& imageUrl,
                                                 const std::string& query, const std::string& imagePreviewUrl = {});
    // A host answer's text and number as JSON (for the log).
    static std::string HostResultJson(const engine::HostResult& r);
    // Host dialogs (failures to show them are logged).
    static void Toast(const std::string& title, const std::string& icon, int durationMs);
    static void PayModal(const std::string& content);
};

}  // namespace JX_GAME_SDK
