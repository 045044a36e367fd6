// The start-up road on the mini-game target: the boot reads the SDK key file from the update root, starts
// the publisher SDK's mini-game client on the host stand-in, waits for its init answer (with the launch
// link's channel attribution), hot-updates and hands over; the scripts log in through the Pomo platform
// adapter and the platform SDK (host login code, exchanged at the platform back end), buy one item through
// its Midas path, play their game session and use the host as the demo does (scripts/demo --target
// minigame, with the demo's host scenario).
#include <algorithm>
#include <fstream>

#include "integration/StartupRoad.h"

namespace vorn::test {
namespace {

using MiniGameRoad = StartupRoad;

TEST_F(MiniGameRoad, StartsTheSdkOnTheHostLogsInAndPlays) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    {
        std::ofstream more(settingsFile_, std::ios::app);
        more << "host_scenario = \"" << VORN_SOURCE_DIR << "/demo/minigame/host-scenario.json\"\n";  // in [minigame]
    }
    shellArgs_ = {"--target", "minigame"};
    const ShellRun run = RunShell();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has("zephpc: ZephSDKPC v1.1.9, build: 20220707"));
    EXPECT_TRUE(run.Has("zephpc: zephpc init finish -> sdkVersion: f1.1.9-p1.0.10, init code: 1, init msg: succ"));
    // The WeChat operations are served next to the platform adapter.
    EXPECT_TRUE(run.Has("zephpc: common wx init: 1.0.5-20220525"));
    EXPECT_FALSE(run.Has("create adapter error"));
    EXPECT_TRUE(run.Has("LuaStart FirstInit: content " + newVersion_));
    EXPECT_TRUE(run.Has("LuaStart login: code 1 uid "));
    EXPECT_TRUE(run.Has("LuaStart platform: purchase code 1 succ"));
    EXPECT_TRUE(run.Has("LuaStart game: sent "));
    EXPECT_FALSE(run.Has("[Error] LuaStart"));
    // What the demo's summary shows: the signed link's project and click, the marketing service's channel
    // ids (replacing the link's c7_a8_o9), the share, the battery, the host's file and the keyboard's text.
    EXPECT_TRUE(run.Has("LuaStart minigame: attribution zephgid 1001, projectId p1001ad, cid "));
    EXPECT_TRUE(run.Has(", mediaSource gdt, rawlog2 vorn_demo_click"));
    EXPECT_FALSE(run.Has("cid 7, aid 8, oid 9"));
    EXPECT_TRUE(run.Has("LuaStart minigame: share code 1"));
    EXPECT_TRUE(run.Has("LuaStart minigame: battery 76"));
    EXPECT_TRUE(run.Has("成功写入vorn_demo_note.txt"));
    EXPECT_EQ(ReadText(data_ / "wechat" / "usr" / "vorn_demo_note.txt"), "written by the demo's mini-game run\n");
    EXPECT_TRUE(run.Has("LuaStart minigame: keyboard confirmed \"Vorn traveller\", the field shows \"Vorn traveller\""));

    bool keyFile = false, login = false, platform = false, config = false, channel = false;
    for (const auto& r : StateLines("requests.jsonl")) {
        const std::string path = r.value("path", std::string());
        const int status = r.value("status", 0);
        keyFile = keyFile || (path.find("/sdk/vorn_demo.txt") != std::string::npos && status == 200);
        login = login || (path.starts_with("/wxa/login?") && status == 200);
        platform = platform || (path.starts_with("/api/vozAz/diVuv/index.php") && status == 200);
        config = config || path.starts_with("/sdk/api/zephcfg.php");
        channel = channel || (path.starts_with("/api/divuv-attr/channelinfo?") &&
                              path.find("gdt_vid=vorn_demo_click") != std::string::npos && status == 200);
    }
    EXPECT_TRUE(keyFile);
    EXPECT_TRUE(login);
    EXPECT_TRUE(platform);
    // The platform's side of the purchase: login, order, and the confirmation of the Midas payment.
    std::vector<std::string> ops;
    for (const auto& f : StateLines("forms.jsonl"))
        for (const auto& field : f.value("fields", nlohmann::json::array()))
            if (field.value("name", std::string()) == "do") ops.push_back(field.value("value", std::string()));
    for (const char* op : {"login", "getOrder", "payCallBack"})
        EXPECT_NE(std::find(ops.begin(), ops.end(), op), ops.end()) << op;
    // The platform adapter's start sequence loads the remote configuration and asks for the channel ids.
    EXPECT_TRUE(config);
    EXPECT_TRUE(channel);
}

}  // namespace
}  // namespace vorn::test
