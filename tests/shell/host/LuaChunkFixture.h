#pragma once
// A virtual-clock player and a Lua environment with the whole scripts' API bound; chunks run protected and
// report their error, so a table of cases reads as chunks that assert what they read back.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"
#include "engine/lua/LuaEnv.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn::test {

class LuaChunkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Debug::SetConsoleQuiet(true);
        engine::PlayerOptions options;
        options.virtualClock = true;
        options.virtualStep = 1.0 / 64;
        player = std::make_unique<engine::Player>(options);
        env = std::make_unique<engine::LuaEnv>();
        vorn::BindLuaApi(*env);
    }
    void TearDown() override {
        env.reset();
        player.reset();
        engine::World::Get().Reset();
        engine::Time::state() = {};
        engine::Debug::SetConsoleQuiet(false);
    }
    // Runs the chunk; "" when it ran to its end, else the error.
    std::string Run(const std::string& chunk) {
        env->SetGlobal("chunk", chunk);
        EXPECT_TRUE(env->DoString(R"lua(
            local f, loadErr = load(chunk, "case")
            local ok, err = true, nil
            if f then ok, err = pcall(f) else ok, err = false, loadErr end
            caseError = ok and "" or tostring(err)
        )lua"));
        return env->GetGlobal<std::string>("caseError").value_or("no result");
    }

    struct Case {
        const char* name;
        const char* chunk;
    };
    template <std::size_t N>
    void RunAll(const Case (&cases)[N]) {
        for (const Case& c : cases) EXPECT_EQ(Run(c.chunk), "") << c.name;
    }

    std::unique_ptr<engine::Player> player;
    std::unique_ptr<engine::LuaEnv> env;
};

}  // namespace vorn::test
