/*
 * Serves as the shared record between start-up, requests and sharing: GameSdk::Init writes the
 * version, environment and app id, and GameSdkConfig reads the environment and platform to choose
 * addresses. The fields are public, so code may bypass the accessors, and nothing here locks or
 * checks a value.
 */
#pragma once
// What the platform SDK knows about this run: the stored login, the launch facts, the device and the
// share contents. One instance for the process (a fresh one after ResetState).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bridge/MiniGameHost.h"
#include "shell/minigame_sdk/GameSdkRecords.h"

namespace JX_GAME_SDK {

class GameSdkDockingConfig {
public:
    static constexpr std::string_view ENV_PRODUCE = "prod";
    static constexpr std::string_view ENV_DEBUG = "debug";
    // Shares the debug host with ENV_DEBUG; see GameSdkConfig::GetEndpoint.
    static constexpr std::string_view ENV_MOCK = "mock";
    static constexpr int DEFAULT_AGENT_ID = 100000;
    static constexpr int DEFAULT_SITE_ID = 100000;

    // Creates the instance when there is none; fetch it anew after ResetState instead of keeping
    // the reference.
    static GameSdkDockingConfig& getSingleInstance();
    static void ResetState();

    // Starts as a default record because login() dereferences it unchecked; whoever replaces it
    // must store a non-null pointer.
    std::shared_ptr<GameSdkLoginResponseInfo> GameSdkLoginResponseInfo_ = std::make_shared<GameSdkLoginResponseInfo>();
    std::string referrerInfo;
    std::string shareTicket;
    std::map<std::string, std::string> launchQuery;
    // Until Init sets another environment, requests go to the normal host.
    std::string env = std::string(ENV_PRODUCE);
    std::string wxAppId;
    // Only the exact value "ios" changes the report address.
    std::string platform = "android";
    std::string appVersion;
    std::string os;
    std::string model;
    std::string deviceBrand;
    int mtype = 1;
    std::string launchScene;
    std::string systemVersion;
    std::optional<engine::HostLaunchOptions> enterOptionsGame;
    // Null until share data is stored; ShareAppMessage then falls back to empty texts.
    std::shared_ptr<GameSdkShareAppMessageResponseInfo> gameSdkInitShareData;
    // Null until GameSdk::OnShareAppMessage stores the game's own content.
    std::shared_ptr<GameSdkShareAppMessageParam> cpOnShareAppMessageParam;

    // The text getters return references into this instance, so a later setter changes what they
    // show and ResetState ends their life.
    const std::string& getSystemVersion() const { return systemVersion; }
    const std::string& getLaunchScene() const { return launchScene; }
    const std::string& getDeviceBrand() const { return deviceBrand; }
    const std::string& getModel() const { return model; }
    const std::string& getOs() const { return os; }
    const std::string& getPlatform() const { return platform; }
    const std::string& getEnv() const { return env; }
    const std::string& getWxAppId() const { return wxAppId; }
    const std::string& getAppVersion() const { return appVersion; }
    int getMtype() const { return mtype; }
    void setSystemVersion(std::string v) { systemVersion = std::move(v); }
    void setLaunchScene(std::string v) { launchScene = std::move(v); }
    void setDeviceBrand(std::string v) { deviceBrand = std::move(v); }
    void setModel(std::string v) { model = std::move(v); }
    void setOs(std::string v) { os = std::move(v); }
    void setPlatform(std::string v) { platform = std::move(v); }
    void setEnv(std::string v) { env = std::move(v); }
    void setWxAppId(std::string v) { wxAppId = std::move(v); }
    void setAppVersion(std::string v) { appVersion = std::move(v); }
    void setMtype(int v) { mtype = v; }

    // The stored login (never null).
    const GameSdkLoginResponseInfo& login() const { return *GameSdkLoginResponseInfo_; }
};

}  // namespace JX_GAME_SDK
