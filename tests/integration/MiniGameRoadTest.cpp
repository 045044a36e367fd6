// The start-up road on the mini-game target: the boot reads the SDK key file from the update root, starts
// the publisher SDK's mini-game client on the host stand-in, waits for its init answer, hot-updates and
// hands over; the scripts log in through the client (host login code, exchanged at the platform back end)
// and play their game session.
#include "integration/StartupRoad.h"

namespace vorn::test {
namespace {

using MiniGameRoad = StartupRoad;

TEST_F(MiniGameRoad, StartsTheSdkOnTheHostLogsInAndPlays) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    shellArgs_ = {"--target", "minigame"};
    const ShellRun run = RunShell();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has("zephpc: ZephSDKPC v1.1.9, build: 20220707"));
    EXPECT_TRUE(run.Has("zephpc: zephpc init finish -> sdkVersion: f1.1.9-p1.0.0, init code: 1, init msg: init success"));
    // The WeChat operations are served next to the platform adapter.
    EXPECT_TRUE(run.Has("zephpc: common wx init: 1.0.5-20220525"));
    EXPECT_FALSE(run.Has("create adapter error"));
    EXPECT_TRUE(run.Has("LuaStart FirstInit: content " + newVersion_));
    EXPECT_TRUE(run.Has("LuaStart login: code 1 uid o"));
    EXPECT_TRUE(run.Has("LuaStart game: sent "));
    EXPECT_FALSE(run.Has("[Error] LuaStart"));

    bool keyFile = false, login = false, session = false, config = false;
    for (const auto& r : StateLines("requests.jsonl")) {
        const std::string path = r.value("path", std::string());
        const int status = r.value("status", 0);
        keyFile = keyFile || (path.find("/sdk/vorn_demo.txt") != std::string::npos && status == 200);
        login = login || (path.starts_with("/wxa/login?") && status == 200);
        session = session || (path.starts_with("/sns/jscode2session?") && status == 200);
        config = config || path.starts_with("/sdk/api/zephcfg.php");
    }
    EXPECT_TRUE(keyFile);
    EXPECT_TRUE(login);
    EXPECT_TRUE(session);
    // Nothing in the start-up asks for the remote configuration until a platform adapter does.
    EXPECT_FALSE(config);
}

}  // namespace
}  // namespace vorn::test
