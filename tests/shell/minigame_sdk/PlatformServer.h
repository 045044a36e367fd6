#pragma once
// What the platform SDK's server tests share: vorn-devserver's platform back end on loopback, the
// mini-game host stand-in below a fresh data directory, a virtual-clock player, and the forms the
// server received.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "hosts/wechat/WeChatHost.h"
#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkNetwork.h"
#include "support/DevServerProcess.h"

namespace JX_GAME_SDK::test {

class PlatformServer {
public:
    static inline std::unique_ptr<vorn::test::DevServerProcess> server;

    static void Start() {
        vorn::test::DevServerConfig config;
        config.extraHostNames = {"platform.vorn.test", "data.vorn.test"};
        server = std::make_unique<vorn::test::DevServerProcess>(config);
    }
    static void Stop() { server.reset(); }

    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("platform-sdk-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Player> player;

    void Open() {
        ASSERT_TRUE(server->running()) << server->startError();
        engine::Settings::ResetToDefaults();
        server->ApplySettings(true);
        auto& s = engine::Settings::Current();
        const std::string port = ":" + std::to_string(server->httpsPort());
        s.Set("minigame.platform_url", server->HttpsUrl("platform.vorn.test"));
        s.Set("platform_sdk.endpoint", "platform.vorn.test" + port);
        s.Set("platform_sdk.endpoint_debug", "platform.vorn.test" + port);
        s.Set("platform_sdk.report_host", "data.vorn.test" + port);
        ASSERT_TRUE(server->ClearRules());
        ASSERT_TRUE(server->ClearLog());
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::Application::facts().persistentDataPath = data.string();
        host().Reset();
        host().Install();
        player = std::make_unique<engine::Player>(engine::PlayerOptions{.virtualClock = true});
    }
    void Close() {
        player.reset();
        host().Reset();
        host().Install();
        std::filesystem::remove_all(data);
        engine::Settings::ResetToDefaults();
    }

    vorn::hosts::WeChatHost& host() { return vorn::hosts::WeChatHost::Get(); }
    void Scenario(const std::string& text) {
        std::string error;
        ASSERT_TRUE(host().LoadScenarioText(text, error)) << error;
    }
    // Network answers take real time while virtual frames take almost none, hence the many frames.
    void RunUntil(const std::function<bool()>& done) { player->RunUntil(done, 50'000'000); }
    // Requests of the platform SDK still running.
    static std::size_t Running() {
        engine::GameObject* h = GameSdkBaseComponent::holder();
        return h ? h->GetComponents<GameSdkNetwork>().size() : 0;
    }
    // Until nothing is on its way any more (requests sent, host answers), and a few frames beyond.
    void Settle() {
        RunUntil([this] { return Running() == 0 && host().PendingCount() == 0; });
        player->RunFrames(120);
    }

    // The platform API forms the server received, with their "do".
    std::vector<nlohmann::json> ApiForms(const std::string& op = {}) {
        std::vector<nlohmann::json> out;
        for (const auto& f : server->Forms()) {
            if (f.value("path", std::string()).find(GameSdkConfig::BASE_URL_PATH) == std::string::npos) continue;
            if (op.empty() || Field(f, "do") == op) out.push_back(f);
        }
        return out;
    }
    static std::string Field(const nlohmann::json& form, const std::string& name) {
        for (const auto& field : form.value("fields", nlohmann::json::array()))
            if (field.value("name", std::string()) == name) return field.value("value", std::string());
        return "<absent>";
    }
};

}  // namespace JX_GAME_SDK::test
