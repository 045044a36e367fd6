// The Pomo publisher adapter over the platform SDK: start, login state, payment answers with the real
// outcome, and the iOS payment switch it injects into the remote configuration. The publisher's own
// back end is answered in the test; the platform's is vorn-devserver.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"
#include "shell/minigame_sdk/GameSdkRequest.h"
#include "shell/minigame_sdk/ZephPCPlatformPomoMini.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCState.h"
#include "shell/sdk/client/ZephSampleNet.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/facade/wechat/WxAdapterState.h"
#include "../sdk/wechat/WeChatTestBed.h"
#include "PlatformServer.h"

namespace ZephSDK {
namespace {

using test::Got;

// One dev server serves the whole suite, while SetUp gives each test default settings, an empty
// data directory, a cleared server log and a new player. The platform side runs over real loopback
// connections and is checked through the forms the server received; the publisher side goes
// through net, whose answers are scripted here.
class PomoAdapter : public ::testing::Test, public JX_GAME_SDK::test::PlatformServer {
protected:
    static void SetUpTestSuite() { Start(); }
    static void TearDownTestSuite() { Stop(); }

    ZephInvoker invoker{std::make_unique<test::TestClient>()};
    test::RecordingNet net;
    // Spliced as raw JSON into the configuration answer at the moment of the request, so a test
    // can change it before it starts the client.
    std::string its = R"({"state":0})";

    // Open comes first because it resets the settings and creates the player; the client and
    // adapter state is cleared next, and only then is net put in place.
    void SetUp() override {
        Open();
        ResetMiniGameClientState();
        ResetWeChatAdapterState();
        ZephPCNetWrapper::SetImpl(&net);
        // The publisher's back end: the remote configuration and order ids.
        net.answer = [this](const test::Request& r, const ZephPCNetBack& back) {
            // With the default its the answer reads {"its":{"state":0},"version":"1.0"}, so its
            // arrives as an object and not as a quoted string. An address that matches neither
            // word is answered with -1, as if the network were down.
            if (r.url.find("zephcfg") != std::string::npos) back(1, "", R"({"its":)" + its + R"(,"version":"1.0"})");
            else if (r.url.find("order") != std::string::npos) back(1, "", R"({"code":0,"msg":"ok","orderId":"S1"})");
            else back(-1, "offline", "");
        };
    }
    // The client with the adapter, started (the client serves nothing before "init").
    Got StartClient() {
        ZephSDKClientPCImpl::Add(std::make_shared<ZephPCPlatformPomoMini>());
        ZephParam init;
        init.put("appVersion", std::string("2.0"));
        return Invoke("init", init);
    }
    // The player goes first, so no frame runs during the rest. The transport must be cleared
    // because a test may have installed a lambda that refers to its own locals, which are gone by
    // now, and net must be taken out because it dies with the fixture.
    void TearDown() override {
        player.reset();
        JX_GAME_SDK::GameSdkRequest::SetTransport(nullptr);
        ZephPCNetWrapper::SetImpl(nullptr);
        ResetWeChatAdapterState();
        ResetMiniGameClientState();
        Close();
    }

    Got Invoke(const std::string& api, ZephParam param = {}) {
        std::vector<Got> got;
        invoker.invoke(api, &param, test::Recorder(got));
        RunUntil([&] { return !got.empty(); });
        Settle();
        EXPECT_EQ(got.size(), 1u) << api;
        return got.empty() ? Got{0, "<none>", ""} : got[0];
    }
    // Only ids are given, no server or role names, so the names seen in the order form must have
    // been built from "s1" and "r9".
    ZephParam Pay(const std::string& productId) {
        ZephParam p;
        p.put("productId", productId);
        p.put("price", std::string("6"));
        p.put("serverId", std::string("s1"));
        p.put("roleId", std::string("r9"));
        return p;
    }
};

TEST_F(PomoAdapter, StartsLogsInAndReportsTheLoginState) {
    const Got started = StartClient();
    EXPECT_EQ(ZephGlobalData::Text("zephptag"), "pomomini");
    EXPECT_EQ(started.code, 1);
    EXPECT_EQ(started.msg, "succ");
    EXPECT_EQ(JX_GAME_SDK::GameSdkDockingConfig::getSingleInstance().getAppVersion(), "2.0");
    EXPECT_EQ(JX_GAME_SDK::GameSdkDockingConfig::getSingleInstance().getWxAppId(),
              engine::Settings::Current().GetString("platform_sdk.wx_appid"));

    std::vector<Got> states;
    ZephParam keep;
    invoker.invoke("setCallbackLoginState", &keep, test::Recorder(states));
    ZephParam login;
    // Login gets no callback of its own, so its outcome can only show up through the state
    // callback registered before it.
    invoker.invoke("login", &login, nullptr);
    RunUntil([&] { return !states.empty(); });
    Settle();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].code, 1);
    EXPECT_EQ(states[0].msg, "succ");
    const int uid = JX_GAME_SDK::GameSdkDockingConfig::getSingleInstance().login().uid;
    ASSERT_GT(uid, 0);
    const ZephParam data{ZephText(states[0].data)};
    EXPECT_EQ(data.get("uid").value_or(""), std::to_string(uid)) << states[0].data;
    // The flag is the quoted text "false", not a JSON boolean.
    EXPECT_NE(states[0].data.find("\"bind_mobile\":\"false\""), std::string::npos) << states[0].data;
}

// A value of a URL-encoded form whose values need no decoding (operation names, request ids).
std::string FormValue(const std::string& form, const std::string& key) {
    // The added separators let the first and last fields match like the others, and keep a key
    // from matching the tail of a longer name. For "do=login&a=1" and key "do", the match is at 0,
    // the value starts at 0 + 2 + 2 = 4 and ends before the separator at 9, giving "login".
    const std::string at = "&" + form + "&";
    const auto b = at.find("&" + key + "=");
    if (b == std::string::npos) return {};
    const auto v = b + key.size() + 2;
    return at.substr(v, at.find('&', v) - v);
}

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < size; ++i) {
        // The zero padding matters: a byte 0x0a must give "0a", or the signature would be shorter
        // than 32 digits. The buffer holds two digits and the terminator.
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// The platform's login answer comes from the test, signed here with the test's key: md5 of its non-empty
// entries in key order ("msg", "request_id", "ret") joined as a form, followed by the key.
TEST_F(PomoAdapter, ALoginAnswerWithUidZeroIsAFailure) {
    // The start still runs against the real server; the key and the transport are replaced only
    // afterwards.
    StartClient();
    const std::string key = "t3st-key";
    engine::Settings::Current().Set("platform_sdk.sign_key", key);
    struct Case {
        int uid;
        std::string signedWith;
        int code;
        std::string msg;
    };
    // The first row is signed correctly, so only its uid can make it fail. The last has a good uid
    // but a signature made with another key, which gives the plain "fail".
    const Case cases[] = {{0, key, -1, "uid is 0"}, {42, key, 1, "succ"}, {42, "other", -1, "fail"}};
    // The transport reads this when a request comes in, so the loop must point it at the row
    // before it calls login.
    const Case* current = nullptr;
    std::vector<std::function<void()>> answers;  // handed over between frames, as the network does
    JX_GAME_SDK::GameSdkRequest::SetTransport(
        [&](const std::string&, const std::string& form, const JX_GAME_SDK::GameSdkRequest::Back& back) {
            if (!back) return;
            // Other operations get an empty answer, so they finish instead of staying open.
            if (FormValue(form, "do") != "login") return answers.push_back([back] { back(""); });
            const std::string rid = FormValue(form, "request_id");
            const nlohmann::json answer = {
                {"ret", 1}, {"msg", "ok"}, {"request_id", rid},
                {"sign", Md5Hex("msg=ok&request_id=" + rid + "&ret=1" + current->signedWith)},
                {"info", {{"uid", current->uid}, {"username", "pm_" + std::to_string(current->uid)}, {"access_token", "tk"}}}};
            answers.push_back([back, text = answer.dump()] { back(text); });
        });
    for (const Case& c : cases) {
        current = &c;
        std::vector<Got> states;
        ZephParam keep;
        invoker.invoke("setCallbackLoginState", &keep, test::Recorder(states));
        ZephParam login;
        invoker.invoke("login", &login, nullptr);
        auto deliver = [&] {
            // The list is emptied before its entries run, because an answer may trigger a new
            // request that appends to it. Appending to the vector being walked would invalidate
            // the loop; this way the new entry waits for the next round.
            for (auto& a : std::exchange(answers, {})) a();
        };
        RunUntil([&] {
            deliver();
            return !states.empty();
        });
        // Settle would not do here, since its condition waits for running requests without handing
        // over the queued answers. Ten more rounds give a second login report the chance to appear
        // before the count is checked.
        for (int i = 0; i < 10; ++i, player->RunFrame()) deliver();
        ASSERT_EQ(states.size(), 1u) << c.uid << " " << c.signedWith;
        EXPECT_EQ(states[0].code, c.code) << c.uid << " " << c.signedWith;
        EXPECT_EQ(states[0].msg, c.msg) << c.uid << " " << c.signedWith;
    }
}

TEST_F(PomoAdapter, PayAnswersWithThePlayersRealOutcome) {
    StartClient();
    // The uid is set directly instead of logging in, so the orders below must carry 42.
    JX_GAME_SDK::GameSdkDockingConfig::getSingleInstance().GameSdkLoginResponseInfo_->uid = 42;
    ZephGlobalData::Put("deviceType", std::string("android"));
    struct Case {
        const char* scenario;
        int code;
    };
    double now = 10;
    // An empty script ends in success (1), a cancel by the player in -2 and another failure in -1.
    for (const Case c : {Case{"{}", 1}, Case{R"({"answers":{"requestMidasPayment":{"fail":"cancel","errCode":1}}})", -2},
                         Case{R"({"answers":{"requestMidasPayment":{"fail":"system error"}}})", -1}}) {
        host().Reset();
        Scenario(c.scenario);
        // The clock is set by hand to 15, 20 and 25 seconds, so consecutive payments are far
        // enough apart for the guard.
        engine::Time::state().realtimeSinceStartup = now += 5;  // past the one-second guard
        const Got paid = Invoke("pay", Pay("gem60"));
        EXPECT_EQ(paid.code, c.code) << c.scenario << " " << paid.msg;
        EXPECT_NE(paid.data.find("gem60"), std::string::npos);
    }
    const auto orders = ApiForms("getOrder");
    // Cancelled and failed payments count too, because the order is fetched before the payment's
    // outcome is known.
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(Field(orders[0], "uid"), "42");
    EXPECT_EQ(Field(orders[0], "server_name"), "s1服");
    EXPECT_EQ(Field(orders[0], "role_name"), "角色r9");
    // The price of 6 given in Pay arrives as 60.
    EXPECT_EQ(Field(orders[0], "game_fee"), "60");
    // The field was sent with an empty value; had it been left out, Field would return "<absent>".
    EXPECT_EQ(Field(orders[0], "product_desc"), "");
}

// While the publisher's state is 0, the platform is asked and the role level decides: 29 gives 1
// and 30 gives 0. A publisher state of 1 stands as it is, and no request goes to the platform.
TEST_F(PomoAdapter, IosPaymentSwitchFollowsThePlatformLevel) {
    struct Case {
        const char* its;
        const char* roleLevel;
        const char* state;
        bool platformAsked;
    };
    for (const Case c : {Case{R"({"state":0})", "29", "1", true}, Case{R"({"state":0})", "30", "0", true},
                         Case{R"({"state":1})", "99", "1", false}}) {
        ResetMiniGameClientState();
        ZephPCNetWrapper::SetImpl(&net);
        its = c.its;
        StartClient();
        ZephGlobalData::Put("deviceType", std::string("ios"));
        // Cleared after the start, so the check on getIosPayConfig sees only what getCfgData
        // caused.
        ASSERT_TRUE(server->ClearLog());
        ZephParam p;
        p.put("roleLevel", std::string(c.roleLevel));
        const Got cfg = Invoke("getCfgData", p);
        const ZephParam answer{ZephText(cfg.data)};
        // The answer is nested text: cfgStr holds a JSON document of its own, and its is a section
        // inside that, so each level is parsed again.
        const ZephParam all{answer.get("cfgStr")};
        const ZephParam section{all.get("its")};
        EXPECT_EQ(section.get("state").value_or(""), c.state) << c.its << " level " << c.roleLevel << ": " << cfg.data;
        EXPECT_EQ(ApiForms("getIosPayConfig").empty(), !c.platformAsked) << c.its;
        if (c.platformAsked) {
            EXPECT_EQ(section.get("cur_role_level").value_or(""), c.roleLevel);
            EXPECT_NE(cfg.data.find("ios_level"), std::string::npos) << cfg.data;
        }
    }
}

TEST_F(PomoAdapter, PhoneChecksAnswerBeforeAnyRequest) {
    struct Case {
        const char* api;
        const char* phone;
        const char* code;
        int answer;
        const char* msg;
    };
    StartClient();
    ASSERT_TRUE(server->ClearLog());
    for (const Case c : {Case{"pmSendSms", "", "", -1, "phone is empty"}, Case{"pmBindPhone", "138", "", -1, "code is empty"},
                         Case{"pmBindPhone", "", "1", -1, "phone is empty"},
                         Case{"pmSendSms", "13800000000", "", 1, "succ"}, Case{"pmSendSms", "12", "", -1, "fail"},
                         Case{"pmBindPhone", "13812345678", "5678", 1, "succ"}}) {
        ZephParam p;
        p.put("phone", std::string(c.phone));
        p.put("code", std::string(c.code));
        const Got got = Invoke(c.api, p);
        EXPECT_EQ(got.code, c.answer) << c.api << " " << c.phone;
        EXPECT_EQ(got.msg, c.msg) << c.api << " " << c.phone;
    }
    // Three of the six calls reach the platform: both well-filled ones and the number "12", which
    // is turned down only by the platform's answer. The three with an empty phone or code end
    // before a request.
    EXPECT_EQ(ApiForms().size(), 3u);
}

}  // namespace
}  // namespace ZephSDK
