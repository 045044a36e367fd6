// A build pointed at another CDN by settings alone: the content is packed for one devserver, that server
// goes away, and a second one on another port serves the same tree. The settings file the second server
// writes is all the shell needs to update from it and reach "FirstInit".

#include "app/ExitStatus.h"
#include "integration/StartupRoad.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using CdnAddressRoad = StartupRoad;

TEST_F(CdnAddressRoad, TheDevserversSettingsFilePointsAPackedBuildAtAnotherPort) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const int packedPort = server_->httpsPort();
    DevServerConfig config;
    config.root = packed_ / "cdn";
    config.extraArgs = {"--game-echo"};
    auto other = std::make_unique<DevServerProcess>(config);
    ASSERT_TRUE(other->running()) << other->startError();
    ASSERT_NE(other->httpsPort(), packedPort);
    server_ = std::move(other);  // the server the package names is gone
    settingsFile_ = server_->stateDir() / "shell-settings.toml";
    ASSERT_TRUE(fs::exists(settingsFile_));

    const fs::path report = work_ / "report.json";
    shellArgs_ = {"--report-json", report.string()};
    const ShellRun run = RunShell();
    EXPECT_EQ(run.exitCode, app::kExitOk) << run.output;
    EXPECT_TRUE(run.Has("LuaStart FirstInit: content " + newVersion_)) << run.output;
    EXPECT_TRUE(run.Has("LuaStart game: sent ")) << "the server list and the game server came from the settings";
    EXPECT_FALSE(run.Has(":" + std::to_string(packedPort) + "/")) << "nothing asked the packed address";
    // The report carries the game session's own counters: three packets, each echoed, four heartbeats.
    const auto parsed = nlohmann::json::parse(ReadText(report), nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << ReadText(report);
    const auto& session = parsed["session"];
    ASSERT_TRUE(session.is_object()) << parsed.dump(1);
    EXPECT_EQ(session.value("packets_sent", -1), 3) << session;
    EXPECT_EQ(session.value("packets_back", -1), 3) << session;
    EXPECT_EQ(session.value("heartbeats", -1), 4) << session;
    const auto delivered = Delivered();
    for (const auto& name : ChangedFiles()) EXPECT_EQ(delivered.count(name), 1u) << name;
}

}  // namespace
}  // namespace vorn::test
