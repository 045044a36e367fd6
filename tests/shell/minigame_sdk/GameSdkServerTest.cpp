// The platform SDK against vorn-devserver's platform back end (its own signature check and collation):
// login through the host, the three payment paths with every outcome, the expired-login retries, the
// request holder under many requests, and answers that are refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "shell/minigame_sdk/GameSdk.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"
#include "shell/minigame_sdk/GameSdkNetwork.h"
#include "shell/minigame_sdk/GameSdkWechat.h"
#include "PlatformServer.h"

namespace JX_GAME_SDK {
namespace {

// The server is started and stopped once for each test suite, while Open and Close run around
// every single test. Most tests follow one pattern: prepare host answers with Scenario or server
// answers with AddRules, call the SDK, drive the player with RunUntil until the callbacks have
// come, then Settle and compare. Results are read from three places: the callbacks, the forms that
// the server received (ApiForms) and the calls that the host received (CallsOf).
class GameSdkServer : public ::testing::Test, public test::PlatformServer {
protected:
    static void SetUpTestSuite() { Start(); }
    static void TearDownTestSuite() { Stop(); }
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }

    // Writes the uid straight into the stored login, so that a test can act as a logged-in user
    // without going through a login.
    void StoredUid(int uid) { GameSdkDockingConfig::getSingleInstance().GameSdkLoginResponseInfo_->uid = uid; }
    // Gives one text for each call of the host operation, in call order. A call without the key
    // adds an empty string, so the length of the list is also the number of calls.
    std::vector<std::string> HostTexts(const char* api, const char* key) {
        std::vector<std::string> out;
        for (const auto& c : host().CallsOf(api)) out.push_back(c.args.value(key, std::string()));
        return out;
    }
};

TEST_F(GameSdkServer, LoginExchangesTheHostCodeForThePlatformUser) {
    bool started = false;
    GameSdkInitParam init;
    init.app_version = "1.2";
    init.wx_appid = "wxapp";
    // The login starts only after the init callback has come. The app id and version given here
    // must turn up in the login form as config_id and app_version.
    GameSdk::Init(init, "prod", [&] { started = true; });
    RunUntil([&] { return started; });
    std::vector<GameSdkLoginCallback> ok, failed, completed;
    GameSdk::Login(
        GameSdkLoginParam(), [&](const GameSdkLoginCallback& r) { ok.push_back(r); },
        [&](const GameSdkLoginCallback& r) { failed.push_back(r); },
        [&](const GameSdkLoginCallback& r) { completed.push_back(r); });
    // A successful login completes twice, so waiting for the success callback alone could stop
    // before everything has arrived. Reaching two only proves "at least two"; the exact counts are
    // asserted after Settle.
    RunUntil([&] { return completed.size() >= 2; });
    Settle();
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_TRUE(failed.empty());
    EXPECT_GT(ok[0].uid, 0);
    EXPECT_EQ(ok[0].username, "pm_" + std::to_string(ok[0].uid));
    EXPECT_FALSE(ok[0].bind_mobile);
    // The host's completion (empty) and then the server's answer.
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[0].uid, 0);
    EXPECT_EQ(completed[1].uid, ok[0].uid);
    EXPECT_EQ(GameSdkDockingConfig::getSingleInstance().login().uid, ok[0].uid);
    const auto logins = ApiForms("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(Field(logins[0], "code").size(), 32u);
    // The callback carries the id of the request that was posted, which ties the answer to its
    // form.
    EXPECT_EQ(Field(logins[0], "request_id"), ok[0].request_id);
    EXPECT_EQ(Field(logins[0], "config_id"), "wxapp");
    EXPECT_EQ(Field(logins[0], "app_version"), "1.2");
    // Empty entries are posted (only left out of the signature).
    EXPECT_EQ(Field(logins[0], "model"), "");
    // After the login the subscription templates are loaded.
    RunUntil([] { return GameSdkConfig::state().subscribeMessage != nullptr; });
    ASSERT_TRUE(GameSdkConfig::state().subscribeMessage->login);
    EXPECT_EQ((*GameSdkConfig::state().subscribeMessage->login)[0]->template_id, "tmpl_login_1");
}

// The host login's limit is 5 s: a host that has not answered by then fails the login once (300 frames at
// 60 a second), and its late answer changes nothing.
TEST_F(GameSdkServer, AHostLoginUnansweredForFiveSecondsFailsOnce) {
    // The host's answer is set 400 frames out: later than the limit at frame 300, but within the
    // 600 frames that the test runs, so the late answer does arrive while the test is watching.
    Scenario(R"({"answers":{"login":{"delay":400,"fail":"system error"}}})");
    std::vector<std::string> got;
    // Each callback is noted as its name and uid in one list, which checks order, number and
    // content together. "fail 0" means the failure came with an empty record.
    auto note = [&](const char* what) {
        return [&got, what](const GameSdkLoginCallback& r) { got.push_back(what + std::to_string(r.uid)); };
    };
    GameSdk::Login(GameSdkLoginParam(), note("success "), note("fail "), note("complete "));
    // One frame short of the limit: 299 of 300 frames, so nothing may have been reported yet.
    player->RunFrames(299);
    EXPECT_TRUE(got.empty());
    player->RunFrames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"fail 0", "complete 0"}));
    // These frames take the run past frame 400, where the host's own failure comes in. The list
    // must not grow.
    player->RunFrames(300);
    EXPECT_EQ(got, (std::vector<std::string>{"fail 0", "complete 0"}));
    ASSERT_EQ(host().CallsOf("login").size(), 1u);
    EXPECT_EQ(host().CallsOf("login")[0].args.value("timeout", 0), GameSdkWechat::LOGIN_TIMEOUT_MS);
    EXPECT_EQ(HostTexts("showToast", "title"), std::vector<std::string>{"login:fail timeout"});
    EXPECT_EQ(HostTexts("showToast", "icon"), std::vector<std::string>{"error"});
    // Without a code from the host there is nothing to exchange, so no login request may reach the
    // platform.
    EXPECT_TRUE(ApiForms("login").empty());
}

// The host asks the installed hooks when the user shares from the menu or copies the link: the set-up
// share from the platform, with the game's own content over it and the two queries merged.
TEST_F(GameSdkServer, MenuSharesAndTheCopiedLinkCarryTheMergedShare) {
    // The set-up share is fetched from the platform, so the test waits until it is stored. Sharing
    // before that would leave nothing to merge with.
    GameSdkWechat::share();
    RunUntil([] { return GameSdkDockingConfig::getSingleInstance().gameSdkInitShareData != nullptr; });
    for (const char* hook : {"onShareAppMessage", "onShareTimeline", "onCopyUrl"})
        EXPECT_EQ(host().CallsOf(hook).size(), 1u) << hook;
    GameSdkShareAppMessageParam own;
    own.title = "来帮我";
    own.share_ext = "&role=7";
    GameSdk::OnShareAppMessage(own);
    // Events are placed by absolute frame number, so they're set relative to the host's current
    // frame. If it stands at 120, they fire at 121, inside the two frames run below.
    const long long next = host().frame() + 1;
    std::string events;
    for (const char* menu : {"shareAppMessage", "shareTimeline", "copyUrl"})
        events += std::string(events.empty() ? "" : ",") + R"({"frame":)" + std::to_string(next) +
                  R"(,"event":"share_menu","data":{"menu":")" + menu + R"("}})";
    Scenario(R"({"events":[)" + events + "]}");
    player->RunFrames(2);
    struct Case {
        const char* menu;
        const char* title;
        const char* imageUrl;
        const char* imagePreviewUrl;
    };
    // Each hook passes on its own set of fields: the title is the game's, the images come from the
    // set-up share, and only the timeline carries the preview image. The copied link has nothing
    // but the query, which is the same for all three.
    const Case cases[] = {
        {"shareAppMessage", "来帮我", "https://cdn.vorn.test/share.png", ""},
        {"shareTimeline", "来帮我", "https://cdn.vorn.test/share.png", "https://cdn.vorn.test/share-preview.png"},
        {"copyUrl", "", "", ""},
    };
    const auto shared = host().CallsOf("shareFromMenu");
    // Must be an ASSERT, because the loop uses the index of each recorded call to read from cases.
    ASSERT_EQ(shared.size(), std::size(cases));
    for (std::size_t i = 0; i < shared.size(); ++i) {
        const auto& a = shared[i].args;
        EXPECT_EQ(a.value("menu", std::string()), cases[i].menu);
        EXPECT_EQ(a.value("title", std::string()), cases[i].title) << cases[i].menu;
        EXPECT_EQ(a.value("imageUrl", std::string()), cases[i].imageUrl) << cases[i].menu;
        EXPECT_EQ(a.value("imagePreviewUrl", std::string()), cases[i].imagePreviewUrl) << cases[i].menu;
        // The set-up query and the game's "&role=7" are joined with a single "&".
        EXPECT_EQ(a.value("query", std::string()), "from=pomo&role=7") << cases[i].menu;
    }
    // The game's stored content is left as it was.
    EXPECT_EQ(GameSdkDockingConfig::getSingleInstance().cpOnShareAppMessageParam->share_ext, "&role=7");
}

struct PayCase {
    const char* path;      // product id part that makes the server choose the path
    const char* hostApi;   // the host operation the path ends in
    const char* outcome;   // success | failure | cancel | timeout
    // The code expected in the pay callback: 1 for success, -1 for a failure or timeout, -2 for a
    // cancel.
    int code;
};

class GameSdkPayPaths : public GameSdkServer, public ::testing::WithParamInterface<PayCase> {};

TEST_P(GameSdkPayPaths, EveryOutcomeAnswersOnceWithItsCode) {
    const PayCase c = GetParam();
    const std::string outcome = c.outcome;
    // Only the other three outcomes need preparation. "success" leaves the host and server with
    // their usual answers, and so would a misspelled outcome.
    if (outcome == "failure")
        Scenario(std::string(R"({"answers":{")") + c.hostApi + R"(":{"fail":"system error","errCode":-1}}})");
    if (outcome == "cancel") Scenario(std::string(R"({"answers":{")") + c.hostApi + R"(":{"fail":"cancel","errCode":1}}})");
    if (outcome == "timeout") {
        // The delay of 4 s is longer than the 3 s request limit, so the order request gives up
        // before the server answers.
        ASSERT_TRUE(server->AddRules({{"path", GameSdkConfig::BASE_URL_PATH}, {"delay_ms", 4000}}));
    }
    StoredUid(321);
    GameSdkPayParam order;
    // A negative uid is replaced by the stored one, which is why the order form must show 321.
    order.uid = -1;
    order.product_id = std::string("gem60.") + c.path;
    order.amt = 6;
    order.game_fee = 60;
    std::vector<GameSdkPayCallback> outcomes;
    GameSdk::Pay(order, [&](const GameSdkPayCallback& r) { outcomes.push_back(r); });
    RunUntil([&] { return !outcomes.empty(); });
    Settle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].code, c.code) << outcomes[0].msg;
    const auto orders = ApiForms("getOrder");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(Field(orders[0], "uid"), "321");
    // A timed-out order has the same code as a host failure. The difference is that the host's pay
    // operation was never called, and there is no order number, so the checks below don't apply.
    if (outcome == "timeout") {
        EXPECT_EQ(outcomes[0].msg, "下单返回空");
        EXPECT_TRUE(host().CallsOf(c.hostApi).empty());
        return;
    }
    ASSERT_EQ(host().CallsOf(c.hostApi).size(), 1u);
    EXPECT_EQ(outcomes[0].order_no.substr(0, 2), "PM");
    const bool midas = std::string(c.path) == "midas";
    // Only a paid Midas order is confirmed to the platform, and the player sees its answer.
    EXPECT_EQ(ApiForms("payCallBack").size(), midas && outcome == "success" ? 1u : 0u);
    if (midas && outcome == "success") {
        EXPECT_EQ(HostTexts("showModal", "content"), std::vector<std::string>{"充值成功"});
        EXPECT_EQ(host().CallsOf("requestMidasPayment")[0].args.value("buyQuantity", 0), 60);
    }
}

// Three paths times four outcomes. The last argument names each case from path and outcome, for
// example "midas_cancel"; the names must stay unique and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    PathsAndOutcomes, GameSdkPayPaths,
    ::testing::Values(PayCase{"midas", "requestMidasPayment", "success", 1},
                      PayCase{"midas", "requestMidasPayment", "failure", -1},
                      PayCase{"midas", "requestMidasPayment", "cancel", -2},
                      PayCase{"midas", "requestMidasPayment", "timeout", -1},
                      PayCase{"gzh", "openCustomerServiceConversation", "success", 1},
                      PayCase{"gzh", "openCustomerServiceConversation", "failure", -1},
                      PayCase{"gzh", "openCustomerServiceConversation", "cancel", -2},
                      PayCase{"gzh", "openCustomerServiceConversation", "timeout", -1},
                      PayCase{"xcx", "navigateToMiniProgram", "success", 1},
                      PayCase{"xcx", "navigateToMiniProgram", "failure", -1},
                      PayCase{"xcx", "navigateToMiniProgram", "cancel", -2},
                      PayCase{"xcx", "navigateToMiniProgram", "timeout", -1}),
    [](const auto& info) { return std::string(info.param.path) + "_" + info.param.outcome; });

TEST_F(GameSdkServer, ExpiredLoginRetriesUntilTheFourthConsecutiveExpiryThenResets) {
    struct Case {
        int countBefore;
        std::size_t orders, logins;
    };
    // Each expiry adds one to the count, and a new login and order follow until it reaches four.
    // From 0: order, login, order, login, order, login, order, which makes 4 orders and 3 logins.
    // From 2: the first order makes it 3, one login follows, and the second order makes it 4, so 2
    // orders and 1 login.
    for (const Case c : {Case{0, 4, 3}, Case{2, 2, 1}}) {
        // The form counts below are for this round alone, so what the round before it posted has
        // to go.
        ASSERT_TRUE(server->ClearLog());
        GameSdkConfig::state().PayLoginFailCount = c.countBefore;
        GameSdkPayParam order;  // uid 0 is sent as 0: the platform answers "login expired" every time
        order.product_id = "gem60";
        order.amt = 6;
        std::vector<GameSdkPayCallback> outcomes;
        GameSdk::Pay(order, [&](const GameSdkPayCallback& r) { outcomes.push_back(r); });
        RunUntil([&] { return !outcomes.empty(); });
        Settle();
        ASSERT_EQ(outcomes.size(), 1u) << c.countBefore;
        EXPECT_EQ(outcomes[0].code, -1);
        EXPECT_EQ(ApiForms("getOrder").size(), c.orders) << c.countBefore;
        EXPECT_EQ(ApiForms("login").size(), c.logins) << c.countBefore;
        // Giving up sets the count back to zero, so that the next payment has its full number of
        // retries.
        EXPECT_EQ(GameSdkConfig::state().PayLoginFailCount, 0);
    }
}

TEST_F(GameSdkServer, PayConfigCompletesBeforeItsAnswer) {
    std::vector<std::string> order;
    GameSdkPayConfigCallback got;
    GameSdk::PayConfig(
        GameSdkPayConfigParam(),
        [&](const GameSdkPayConfigCallback& r) {
            order.push_back("success");
            // Copied because the checks run long after the callback has returned.
            got = r;
        },
        [&](const GameSdkPayConfigCallback&) { order.push_back("fail"); },
        [&](const GameSdkPayConfigCallback&) { order.push_back("complete"); });
    RunUntil([&] { return order.size() >= 2; });
    Settle();
    // This call reports completion before its result, the reverse of the refused SMS requests
    // below, which report "fail" and then "complete".
    EXPECT_EQ(order, (std::vector<std::string>{"complete", "success"}));
    EXPECT_TRUE(got.ios_recharge);
    EXPECT_EQ(got.ios_level, 30);
}

TEST_F(GameSdkServer, SixtyRequestsAtOnceEachAnswerOnceAndTheHolderEmpties) {
    // Sixty TLS requests at once may not all make the 3 s limit on a loaded machine: a late one answers as
    // failed. What must hold is one answer each.
    constexpr int kRequests = 60;
    // Counts answers by request number. Success and failure raise the same counter, since either
    // one is a valid answer here.
    std::map<int, int> answers;
    for (int i = 0; i < kRequests; ++i)
        GameSdk::PayConfig(
            GameSdkPayConfigParam(),
            [&answers, i](const GameSdkPayConfigCallback&) { ++answers[i]; },
            [&answers, i](const GameSdkPayConfigCallback&) { ++answers[i]; }, nullptr);
    // Starting a request doesn't wait for it: all sixty are still running when the loop ends.
    EXPECT_EQ(Running(), static_cast<std::size_t>(kRequests));
    // An entry appears with the first answer, so sixty entries mean that each request has answered
    // at least once. The loop after Settle then rules out second answers.
    RunUntil([&] { return answers.size() == kRequests; });
    Settle();
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(kRequests));
    for (const auto& [i, n] : answers) EXPECT_EQ(n, 1) << "request " << i;
    // Finished requests must leave the holder; otherwise they would pile up over a session.
    EXPECT_EQ(Running(), 0u);
}

TEST_F(GameSdkServer, RequestsOnADestroyedHolderAnswerOnceEmptyAndTheNextGetsANewHolder) {
    std::vector<int> fails(3, 0);
    for (int i = 0; i < 3; ++i) {
        GameSdkSendSmsParam p;
        p.phone = "13800000000";
        GameSdk::SendSms(p, nullptr, [&fails, i](const GameSdkSendSmsCallback&) { ++fails[i]; }, nullptr);
    }
    engine::GameObject* old = GameSdkBaseComponent::holder();
    ASSERT_NE(old, nullptr);
    // Destroying the holder must answer the pending requests on the spot: no frame is run between
    // this line and the check of the counters.
    engine::Object::DestroyImmediate(old);
    EXPECT_EQ(fails, (std::vector<int>{1, 1, 1}));
    std::vector<std::string> toasts = HostTexts("showToast", "title");
    // Each of the three cut-off requests shows the default message, as its answer is empty and
    // brings no text.
    EXPECT_EQ(toasts, (std::vector<std::string>{"默认提示", "默认提示", "默认提示"}));
    bool sent = false;
    GameSdkSendSmsParam p;
    p.phone = "13800000000";
    // The holder is gone by now, so this request succeeds only if a new one is made on demand.
    GameSdk::SendSms(p, [&](const GameSdkSendSmsCallback&) { sent = true; }, nullptr, nullptr);
    RunUntil([&] { return sent; });
    Settle();
    // The first three requests must not answer again while the new one runs.
    EXPECT_EQ(fails, (std::vector<int>{1, 1, 1}));
    // The three earlier toasts are still in the host's log, so the last one is the one that
    // belongs to the new request.
    EXPECT_EQ(HostTexts("showToast", "title").back(), "发送成功");
}

TEST_F(GameSdkServer, AnswersWithoutTheRightSignatureOrRequestIdAreRefused) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        // The server refuses the request (other key) and its answer is refused too.
        {"client key differs", [] { engine::Settings::Current().Set("platform_sdk.sign_key", std::string("other")); }},
        // A canned answer that says ret 1 but is not the platform's.
        {"forged answer",
         [this] {
             ASSERT_TRUE(server->AddRules({{"path", GameSdkConfig::BASE_URL_PATH},
                                           {"respond", {{"body", R"({"ret":1,"msg":"ok","request_id":"x","sign":"y"})"}}}}));
         }},
        {"html page", [this] { ASSERT_TRUE(server->AddRules({{"path", GameSdkConfig::BASE_URL_PATH}, {"html", true}})); }},
    };
    // Kept because the first case overwrites the key. Each round puts it back and clears the
    // server's rules before arranging, so a case never inherits the setup of the one before.
    const std::string key = engine::Settings::Current().GetString("platform_sdk.sign_key");
    for (const auto& c : cases) {
        engine::Settings::Current().Set("platform_sdk.sign_key", key);
        ASSERT_TRUE(server->ClearRules());
        c.arrange();
        std::vector<std::string> got;
        GameSdkSendSmsParam p;
        p.phone = "13800000000";
        GameSdk::SendSms(
            p, [&](const GameSdkSendSmsCallback&) { got.push_back("success"); },
            [&](const GameSdkSendSmsCallback&) { got.push_back("fail"); },
            [&](const GameSdkSendSmsCallback&) { got.push_back("complete"); });
        // Waiting for two entries covers both the result and the completion; a success in place of
        // the failure would show up in the comparison.
        RunUntil([&] { return got.size() >= 2; });
        Settle();
        EXPECT_EQ(got, (std::vector<std::string>{"fail", "complete"})) << c.name;
    }
}

TEST_F(GameSdkServer, BindingAPhoneReplacesTheStoredLogin) {
    // The bind request is made as user 88. The record in its answer takes the place of the stored
    // login, so the phone number must be there afterwards and the uid must still be 88.
    StoredUid(88);
    bool bound = false;
    GameSdkBindPhoneParam p;
    p.phone = "13812345678";
    p.code = "5678";
    GameSdk::BindPhone(p, [&](const GameSdkBindPhoneCallback&) { bound = true; }, nullptr, nullptr);
    RunUntil([&] { return bound; });
    Settle();
    EXPECT_EQ(GameSdkDockingConfig::getSingleInstance().login().mobile, "13812345678");
    EXPECT_EQ(GameSdkDockingConfig::getSingleInstance().login().uid, 88);
    EXPECT_EQ(HostTexts("showToast", "title"), std::vector<std::string>{"绑定成功"});
}

}  // namespace
}  // namespace JX_GAME_SDK
