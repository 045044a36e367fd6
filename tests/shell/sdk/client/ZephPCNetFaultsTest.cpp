// SDK calls through the mini-game client against vorn-devserver's publisher back end, with faults: every
// call answers exactly once, with the code and message the retry schedule says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "shell/sdk/client/InnerAdapterBase.h"
#include "shell/sdk/client/InnerAdapterInfo.h"
#include "shell/sdk/client/InnerAdapterYDLog.h"
#include "shell/sdk/client/ZephCfgManager.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephLogManager.h"
#include "shell/sdk/client/ZephOrderManager.h"
#include "shell/sdk/client/ZephPCConfigUrl.h"
#include "shell/sdk/client/ZephPCState.h"
#include "shell/sdk/client/ZephPCTimeManager.h"
#include "shell/sdk/client/ZephSampleNet.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/core/ZephInvoker.h"
#include "MiniGameTestClient.h"
#include "support/DevServerProcess.h"

namespace ZephSDK {
namespace {

using test::Got;
using test::TestClient;

// Fixture with one server process for the whole suite and a fresh player and invoker for each
// test. Because the server outlives a test, its fault rules are cleared in SetUp and its request
// log is filtered by run id.
class PublisherBackEnd : public ::testing::Test {
protected:
    static inline std::unique_ptr<vorn::test::DevServerProcess> server;

    static void SetUpTestSuite() {
        vorn::test::DevServerConfig config;
        config.extraHostNames = {"data.vorn.test", "platform.vorn.test"};
        server = std::make_unique<vorn::test::DevServerProcess>(config);
    }
    static void TearDownTestSuite() { server.reset(); }

    // On the virtual clock the waits between retries pass as frames, so a schedule of many seconds
    // does not take that long in real time.
    engine::Player player{engine::PlayerOptions{.virtualClock = true}};
    ZephInvoker invoker{std::make_unique<TestClient>()};

    void SetUp() override {
        // A fatal failure here skips the test body, so a server that did not start is reported
        // once with its own error instead of as a string of network failures.
        ASSERT_TRUE(server->running()) << server->startError();
        // The order matters: defaults first, then the server's settings, then the SDK hosts. A
        // later reset would wipe the addresses that point at the local server.
        engine::Settings::ResetToDefaults();
        server->ApplySettings(true);
        auto& s = engine::Settings::Current();
        s.Set("sdk.zeph_api_host", server->HttpsUrl("sdk.vorn.test"));
        s.Set("sdk.zeph_sdk_host", server->HttpsUrl("sdk.vorn.test"));
        s.Set("sdk.yd_push_url", server->HttpsUrl("data.vorn.test") + "/datacf/api/push/");
        // Client state is shared by the process, so it is emptied before the adapters are
        // registered. The init call comes last, when the adapters and addresses are in place.
        ResetMiniGameClientState();
        server->ClearRules();
        ZephSDKClientPCImpl::Add(InnerAdapterInfo::Create());
        ZephSDKClientPCImpl::Add(InnerAdapterBase::Create());
        ZephSDKClientPCImpl::Add(InnerAdapterYDLog::Create());
        ZephParam init;
        init.put("zephgid", std::string("1001"));
        init.put("projectId", std::string("p1"));
        invoker.invoke("init", &init, nullptr);
    }
    void TearDown() override {
        ResetMiniGameClientState();
        engine::Settings::ResetToDefaults();
    }

    // Runs frames until `n` answers came (or the limit); then a few more, to see that no second answer comes.
    // Network answers take real time while virtual frames take almost none, hence the many frames.
    void RunUntilAnswers(const std::vector<Got>& got, std::size_t n, long long maxFrames = 50'000'000) {
        // Uses "at least", so answers that arrive together in one frame still end the wait. The
        // tests then compare the exact count, which catches a surplus answer.
        player.RunUntil([&] { return got.size() >= n; }, maxFrames);
        player.RunFrames(30);
    }
    ZephBack Back(std::vector<Got>& into) { return test::Recorder(into); }
    // Requests of this test (its run id is in every query) to a path.
    std::size_t RequestsTo(const std::string& path) {
        // The log may still hold requests from earlier tests in the suite; the run id keeps them
        // out of the count.
        const std::string rid = "rid=" + ZephGlobalData::Text("rid");
        std::size_t n = 0;
        for (const auto& r : server->Requests()) {
            const std::string target = r.value("path", std::string());
            if (target.starts_with(path) && target.find(rid) != std::string::npos) ++n;
        }
        return n;
    }
};

TEST_F(PublisherBackEnd, RemoteConfigurationUnderFaultsAnswersOnceWithTheRightCode) {
    struct Case {
        const char* name;
        nlohmann::json rule;  // null: no fault
        std::int32_t code;
        std::string msgPart;   // in the answer's message
        std::size_t attempts;  // requests the server saw (0: not counted)
    };
    // An HTTP error status is given up after 5 attempts, a broken connection after 7. With 503 and
    // fail_first 2, the first two requests fail and the third succeeds, hence 3 attempts.
    // Malformed JSON came with status 200, so the transfer counts as done and is not repeated.
    const std::vector<Case> cases = {
        {"clean", nullptr, 1, "", 1},
        {"500 five times", {{"path", "/sdk/api/zephcfg.php"}, {"status", 500}}, -1, "responseCode:500, msg: HTTP/1.1 500 Internal Server Error, try: 5", 5},
        {"503 twice then fine", {{"path", "/sdk/api/zephcfg.php"}, {"status", 503}, {"fail_first", 2}}, 1, "", 3},
        // curl tries a reset kept-alive connection once more by itself, so the server may see an extra request.
        {"reset every time", {{"path", "/sdk/api/zephcfg.php"}, {"reset", true}}, -1, ", try end: 7", 7},
        {"malformed JSON", {{"path", "/sdk/api/zephcfg.php"}, {"respond", {{"status", 200}, {"body", "{\"its\": [1,"}}}}, -1, "cfg malformed", 1},
        // The timed-out request reaches the log only when the server gives up on it: not counted.
        {"timeout once", {{"path", "/sdk/api/zephcfg.php"}, {"delay_ms", 4000}, {"fail_first", 1}}, 1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearRules();
        if (!c.rule.is_null()) ASSERT_TRUE(server->AddRules(c.rule));
        // The run id stays the same across the cases, so the log has to be emptied each time.
        // Otherwise the request of the clean case would be added to the five of the next one and
        // the count would be 6.
        server->ClearLog();
        // Makes the manager start over, so a configuration loaded by the previous case cannot
        // answer this one without a request.
        ZephCfgManager::ResetState();
        std::vector<Got> got;
        ZephParam p;
        invoker.invoke("getCfgData", &p, Back(got));
        RunUntilAnswers(got, 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, c.code) << got[0].msg;
        EXPECT_NE(got[0].msg.find(c.msgPart), std::string::npos) << got[0].msg;
        const std::size_t seen = RequestsTo("/sdk/api/zephcfg.php");
        // A reset connection gets a lower bound because of the extra request curl may make; the
        // other counted cases must match exactly.
        if (c.rule.is_object() && c.rule.contains("reset")) EXPECT_GE(seen, c.attempts);
        else if (c.attempts > 0) EXPECT_EQ(seen, c.attempts);
        // The configuration travels as JSON text inside the answer's JSON, so its quotes arrive
        // with a backslash in front.
        if (c.code == 1) EXPECT_NE(got[0].data.find("\\\"its\\\""), std::string::npos) << got[0].data;
    }
}

TEST_F(PublisherBackEnd, ThreeAsksDuringOneLoadMakeOneRequestAndThreeAnswers) {
    std::vector<Got> got;
    // No frame runs between the three calls, so the second and third arrive while the first load
    // is still open and join it.
    for (int i = 0; i < 3; ++i) ZephCfgManager::Instance().GetCfg(Back(got));
    RunUntilAnswers(got, 3);
    ASSERT_EQ(got.size(), 3u);
    for (const auto& g : got) EXPECT_EQ(g.code, 1);
    EXPECT_EQ(RequestsTo("/sdk/api/zephcfg.php"), 1u);
}

TEST_F(PublisherBackEnd, EventLogsAreSignedAndSentWithTheStoredAccount) {
    std::vector<Got> got;
    ZephParam login;
    login.put("uid", std::string("u1"));
    login.put("userName", std::string("n"));
    invoker.invoke("logLoginFinish", &login, Back(got));
    ZephParam custom;
    custom.put("event", std::string("e"));
    custom.put("eventValue", std::string("v"));
    invoker.invoke("logCustomEvent", &custom, Back(got));
    ZephParam enter;
    enter.put("roleId", std::string("r9"));
    invoker.invoke("logEnterGame", &enter, Back(got));
    RunUntilAnswers(got, 3);
    ASSERT_EQ(got.size(), 3u);
    // The enter-game event answers at once (it is never sent); the two others after the collection service
    // checked their signatures.
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[0].msg, "tid is empty, not support");
    EXPECT_EQ(got[1].code, 1) << got[1].msg;
    EXPECT_EQ(got[1].msg, "ok");
    EXPECT_EQ(got[2].code, 1) << got[2].msg;
    // The role is stored although the event itself is not sent.
    EXPECT_EQ(ZephGlobalData::Text("roleId"), "r9");
    bool customCarriesUid = false;
    for (const auto& r : server->Requests()) {
        const std::string path = r.value("path", std::string());
        // The sought text is the percent-encoded form of "uid":"u1". The custom event was given no
        // uid, so finding it there shows that the account stored by logLoginFinish was added.
        if (path.find("eventvalue") != std::string::npos) customCarriesUid = path.find("%22uid%22%3A%22u1%22") != std::string::npos;
    }
    EXPECT_TRUE(customCarriesUid);
}

TEST_F(PublisherBackEnd, AWrongSigningSecretIsRefusedByTheCollectionService) {
    // Has to come after SetUp, which resets the settings; TearDown resets them again, so the
    // changed value does not reach the next test.
    engine::Settings::Current().Set("sdk.yd_push_secret", std::string("ffffffffffffffffffffffffffffffff"));
    std::vector<Got> got;
    ZephParam login;
    login.put("uid", std::string("u1"));
    invoker.invoke("logLoginFinish", &login, Back(got));
    RunUntilAnswers(got, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, -1);
    // The text is the service's own refusal passed through, which tells it apart from a network
    // failure that would carry a "try end" message.
    EXPECT_EQ(got[0].msg, "sign error");
}

TEST_F(PublisherBackEnd, OrderIdsAfterTheServerTimeAndTheirFailures) {
    std::vector<Got> got;
    ZephParam pay;
    pay.put("uid", std::string("u1"));
    pay.put("serverId", std::string("s1"));
    pay.put("callbackInfo", std::string("cb"));
    ZephOrderManager::Instance().GetOrderId(&pay, Back(got));
    RunUntilAnswers(got, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 1);
    const ZephParam data{ZephText(got[0].data)};
    const std::string id = data.get("orderId").value_or("");
    EXPECT_FALSE(id.empty());
    // The wrapped text is the order id followed by tagged fields: c__ with the callback info "cb",
    // s__ with the server "s1" and u__ with the user "u1".
    EXPECT_EQ(data.get("callbackInfoWrap").value_or(""), id + "c__cbs__s1u__u1");
    // The caller never set a server time, so getting an order id must have fetched it along the
    // way.
    EXPECT_TRUE(ZephPCTimeManager::Instance().hasServerTime());

    // The reply is HTTP 200 with code -1, so the transport succeeds and the order itself is
    // refused. It holds no message, which is why nothing follows the colon in the expected text.
    ASSERT_TRUE(server->AddRules({{"path", "/order/"}, {"respond", {{"status", 200}, {"json", {{"code", -1}}}}}}));
    got.clear();
    ZephOrderManager::Instance().GetOrderId(&pay, Back(got));
    RunUntilAnswers(got, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, -1);
    EXPECT_EQ(got[0].msg, "下单失败：");
    EXPECT_EQ(got[0].data, "{}");
}

TEST_F(PublisherBackEnd, AnUnreachableHostGetsSevenAttemptsAndAnEmptyWaitListOne) {
    std::vector<Got> got;
    auto back = [&got](std::int32_t c, const std::string& m, const std::string& t) { got.push_back({c, m, t}); };
    // Port 9 on loopback: nothing listens (status 0).
    ZephPCNetWrapper::Get("https://127.0.0.1:9/x", nullptr, back);
    // The list holds the waits between attempts, so an empty one leaves just the first attempt and
    // no retry.
    ZephPCNetWrapper::Get("https://127.0.0.1:9/y", nullptr, back, std::vector<int>{});
    RunUntilAnswers(got, 2);
    // Both calls share one list, so the position shows who finished first: the call without waits,
    // although it was started second.
    ASSERT_EQ(got.size(), 2u);
    // The single attempt answers first, the seven attempts after 15 s of waits.
    EXPECT_TRUE(got[0].msg.ends_with(", try end: 1")) << got[0].msg;
    EXPECT_TRUE(got[1].msg.ends_with(", try end: 7")) << got[1].msg;
    EXPECT_EQ(got[1].code, -1);
}

}  // namespace
}  // namespace ZephSDK
