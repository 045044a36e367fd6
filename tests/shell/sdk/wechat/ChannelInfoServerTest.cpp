// The marketing service's channel-info request against vorn-devserver, with its faults: the start goes on
// after exactly one answer, and only a real answer is kept in host storage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WeChatTestBed.h"
#include "shell/sdk/facade/wechat/ChannelHelper.h"
#include "support/DevServerProcess.h"

namespace ZephSDK {
namespace {

// Sends the helper's request through the SDK's real network to a local server. One server process
// serves the whole suite, so each test has to leave it without rules; the settings that point the
// SDK at it are set anew for each test.
class ChannelInfoServer : public test::WeChatTestBed {
protected:
    static inline std::unique_ptr<vorn::test::DevServerProcess> server;
    static void SetUpTestSuite() { server = std::make_unique<vorn::test::DevServerProcess>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        WeChatTestBed::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start is reported once with its own reason.
        ASSERT_TRUE(server->running()) << server->startError();
        server->ApplySettings(true);
        engine::Settings::Current().Set("sdk.zeph_marketing_host", server->HttpsUrl("sdk.vorn.test"));
        // Must follow the bed's SetUp, which installs the recording network; null puts the real
        // one back.
        ZephPCNetWrapper::SetImpl(nullptr);  // the real SDK network
    }
    void TearDown() override {
        server->ClearRules();
        WeChatTestBed::TearDown();
        engine::Settings::ResetToDefaults();
    }
};

// Each case makes one request and counts its callbacks. The rule that fails only the first attempt
// still expects success and a single callback, so the retry has to stay inside the network layer.
TEST_F(ChannelInfoServer, EachAnswerEndsTheRequestOnceAndOnlyRealIdsAreKept) {
    struct Case {
        const char* name;
        std::string query;
        nlohmann::json rule;  // null: no fault
        std::string logLine;
        bool kept;
    };
    const std::string path = "/api/divuv-attr/channelinfo";
    const std::vector<Case> cases = {
        {"an ad click", "gdt_vid=v77", nullptr, "get yd real cao succ and save to cache", true},
        {"no ad behind the player", "from=share", nullptr, "get yd real cao fail, code: 0, msg: no channel for this player",
         false},
        {"the service is down", "gdt_vid=v77", {{"path", path}, {"status", 503}}, "get yd real cao fail, code: -1", false},
        {"a proxy's HTML page", "gdt_vid=v77", {{"path", path}, {"respond", {{"status", 200}, {"body", "<html>bad gateway</html>"}}}},
         "get yd real cao fail, code: -1, msg: ", false},
        {"503 once, then the answer", "gdt_vid=v77", {{"path", path}, {"status", 503}, {"fail_first", 1}},
         "get yd real cao succ and save to cache", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshInstall();
        ResetWeChatAdapterState();
        Scenario(R"({"system": {"platform": "android"}})");
        // The rules live in the shared server and not in the host, so FreshInstall does not remove
        // those of the case before.
        server->ClearRules();
        if (!c.rule.is_null()) {
            ASSERT_TRUE(server->AddRules(c.rule));
        }
        logs.clear();
        ZephGlobalData::Put("zephgid", std::string("1001"));
        ZephGlobalData::Put("deviceId", std::string("Wdev1"));
        engine::HostLaunchOptions launch;
        // Each query in the table is a single pair, so one split at = is enough.
        const auto eq = c.query.find('=');
        launch.query[c.query.substr(0, eq)] = c.query.substr(eq + 1);
        int backs = 0;
        ChannelHelper::Instance().GetRealCAO(ChannelHelper::LaunchOptionsRecord(launch, "launch"), [&] { ++backs; });
        // Answers now come over a real connection, so frames run until the first callback or the
        // limit.
        player->RunUntil([&] { return backs > 0; }, 50'000'000);
        // The extra frames give a wrong second callback time to show up; without them the count of
        // one would prove little.
        player->RunFrames(30);
        EXPECT_EQ(backs, 1);
        EXPECT_TRUE(Logged(c.logLine));
        EXPECT_EQ(Stored("zeph_has_get_caoid") == "true", c.kept);
        if (c.kept) {
            // The server picks the id, so the test compares storage with the global instead of a
            // fixed number.
            EXPECT_EQ(Stored("zeph_yd_cid"), Global("cid"));
            EXPECT_FALSE(Global("shareQuery").empty());
        }
    }
}

}  // namespace
}  // namespace ZephSDK
