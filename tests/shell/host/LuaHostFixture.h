#pragma once
// A virtual-clock player, scripts handed to the Lua host through MainLua::LuaDic, the engine log captured,
// and every static the host touches put back between tests.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"
#include "shell/common/CommonVar.h"
#include "shell/host/MainLua.h"
#include "shell/common/MainLuaEntry.h"
#include "shell/net/NetHost.h"

namespace vorn::test {

struct CapturedLog {
    std::string condition, stackTrace;
    engine::LogType type;
};

class LuaHostFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 64;  // exact in binary, so clock values compare exactly

    // The holders the host uses (its script table, the entries, the quit flag, the network host) start as
    // in a new process: the test main resets them after every test.
    void SetUp() override {
        engine::Debug::SetConsoleQuiet(true);
        sub_ = engine::Debug::Subscribe([this](const std::string& c, const std::string& s, engine::LogType t) {
            logs.push_back({c, s, t});
        });
        engine::PlayerOptions options;
        options.virtualClock = true;
        options.virtualStep = kStep;
        player = std::make_unique<engine::Player>(options);
    }
    void TearDown() override {
        player.reset();
        engine::World::Get().Reset();
        sub_ = {};
        engine::Debug::SetConsoleQuiet(false);
    }

    static void Script(const std::string& name, const std::string& text) {
        MainLua::LuaDic[name] = std::make_shared<engine::TextAsset>(name, text);
    }
    // The host on a fresh object, created with "LuaStart" = text.
    MainLua* StartHost(const std::string& luaStart, const std::string& objectName = "MainController") {
        Script("LuaStart", luaStart);
        return engine::GameObject::Create(objectName)->AddComponent<MainLua>();
    }
    // Runs Lua in the host's environment; fails the test when it does not run to its end.
    static void Lua(MainLua* host, const std::string& chunk) {
        ASSERT_NE(host->luaEnv(), nullptr);
        ASSERT_TRUE(host->luaEnv()->DoString(chunk, "test")) << chunk;
    }
    template <class T>
    static std::optional<T> Global(MainLua* host, const std::string& name) {
        return host->luaEnv()->GetGlobal<T>(name);
    }

    const CapturedLog* FindLog(engine::LogType type, const std::string& part) const {
        for (const auto& l : logs)
            if (l.type == type && l.condition.find(part) != std::string::npos) return &l;
        return nullptr;
    }
    int CountLogs(engine::LogType type, const std::string& part) const {
        int n = 0;
        for (const auto& l : logs)
            if (l.type == type && l.condition.find(part) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<engine::Player> player;
    std::vector<CapturedLog> logs;

private:
    engine::LogSubscription sub_;
};

}  // namespace vorn::test
