#pragma once
// What the WeChat adapter tests share: the host stand-in below a fresh data directory, the mini-game client
// with a recording dispatcher, an SDK network that records every request and answers as the test says,
// and the SDK log lines (custom events included).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/log/Debug.h"
#include "hosts/wechat/WeChatHost.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCState.h"
#include "shell/sdk/client/ZephSampleNet.h"
#include "shell/sdk/facade/wechat/WxAdapterState.h"
#include "../client/MiniGameTestClient.h"

namespace ZephSDK::test {

// A query written as "k=v&k=v" (no decoding; for readable test tables).
inline std::map<std::string, std::string> QueryMap(const std::string& text) {
    std::map<std::string, std::string> q;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t amp = text.find('&', at);
        if (amp == std::string::npos) amp = text.size();
        const std::string pair = text.substr(at, amp - at);
        const auto eq = pair.find('=');
        q[pair.substr(0, eq)] = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        at = amp + 1;
    }
    return q;
}

struct Request {
    std::string url;
    ZephParam query;
};

// The SDK's HTTP layer for tests: a request answers through `answer` (at once), or fails as offline.
class RecordingNet : public IPCNet {
public:
    std::vector<Request> requests;
    std::function<void(const Request&, const ZephPCNetBack&)> answer;

    void Get(const std::string& url, std::shared_ptr<ZephParam> param, ZephPCNetBack back, ZephRetryDelays) override {
        requests.push_back({url, param ? *param : ZephParam()});
        if (answer) answer(requests.back(), back);
        else back(-1, "offline", "");
    }
    std::size_t To(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : requests) n += r.url.find(path) != std::string::npos;
        return n;
    }
};

class WeChatTestBed : public ::testing::Test {
protected:
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("wechat-adapters-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Player> player;
    ZephInvoker invoker{std::make_unique<TestClient>()};
    RecordingNet net;
    std::vector<std::string> logs;
    engine::LogSubscription sub = engine::Debug::Subscribe(
        [this](const std::string& c, const std::string&, engine::LogType) { logs.push_back(c); });

    void SetUp() override {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::Application::facts().persistentDataPath = data.string();
        vorn::hosts::WeChatHost::Get().Reset();
        vorn::hosts::WeChatHost::Get().Install();
        ResetMiniGameClientState();
        ResetWeChatAdapterState();
        ZephPCLog::state().isLog = true;
        ZephPCNetWrapper::SetImpl(&net);
        player = std::make_unique<engine::Player>(engine::PlayerOptions{.virtualClock = true});
    }
    void TearDown() override {
        player.reset();
        ZephPCNetWrapper::SetImpl(nullptr);
        ResetWeChatAdapterState();
        ResetMiniGameClientState();
        vorn::hosts::WeChatHost::Get().Reset();
        vorn::hosts::WeChatHost::Get().Install();
        std::filesystem::remove_all(data);
    }

    vorn::hosts::WeChatHost& host() { return vorn::hosts::WeChatHost::Get(); }
    // A new installation: the host's storage and files are gone, its scenario and call record too.
    void FreshInstall() {
        std::filesystem::remove_all(data / "wechat");
        host().Reset();
    }
    void Scenario(const std::string& text) {
        std::string error;
        ASSERT_TRUE(host().LoadScenarioText(text, error)) << error;
    }
    std::string Stored(const std::string& key) { return host().GetStorageSync(key).value_or("<none>"); }
    std::string Global(const std::string& key) { return ZephGlobalData::Text(key); }
    bool Logged(const std::string& needle) const {
        for (const auto& l : logs)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    // The custom events the SDK logged, as "name -> value" (value without the online time and run id).
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        const std::string mark = "logCustom wxmini: ";
        for (const auto& l : logs) {
            const auto at = l.find(mark);
            if (at != std::string::npos) out.push_back(l.substr(at + mark.size()));
        }
        return out;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (const auto& e : Events()) out.push_back(e.substr(0, e.find(" -> ")));
        return out;
    }
};

}  // namespace ZephSDK::test
