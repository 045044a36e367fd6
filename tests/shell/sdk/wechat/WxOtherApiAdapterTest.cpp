// The WeChat operations the game invokes: host answers and failures in, answers (exactly one per call),
// host calls and kept callbacks out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WeChatTestBed.h"
#include "engine/core/Time.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/facade/wechat/WxOtherApiAdapter.h"
#include "shell/sdk/facade/wechat/ZephPCWxMiniPlatformBase.h"
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

namespace ZephSDK {
namespace {

using test::Got;

// Reaches the operations the way the game does, by name through the invoker. The adapter is added
// before init is invoked, and the host is already in place from the bed's SetUp.
class WxOps : public test::WeChatTestBed {
protected:
    void SetUp() override {
        WeChatTestBed::SetUp();
        ZephSDKClientPCImpl::Add(WxOtherApiAdapter::Create());
        ZephParam init;
        invoker.invoke("init", &init, nullptr);
    }
    // Invokes one operation and collects its answers while the given frames run. The recorder
    // fills a local list, so the frames must cover the last answer expected; a kept callback needs
    // a list that outlives the call.
    std::vector<Got> Call(const std::string& api, const std::string& json, long long frames = 3) {
        std::vector<Got> got;
        ZephParam p{ZephText(json)};
        invoker.invoke(api, &p, test::Recorder(got));
        player->RunFrames(frames);
        return got;
    }
};

struct OpCase {
    const char* name;
    std::string scenario;
    std::string api, param;
    int code;
    std::string msg;
    std::string dataHas;  // a piece of the answer's data ("" = anything)
};

// Runs the operations one after another on a reset host, each under its own scenario. The table's
// order matters in one place: the storage read expects the k1 that the storage write before it
// saved.
TEST_F(WxOps, EachOperationAnswersOnceWithItsCodeAndData) {
    // The safe area starts at 44, so the notch is 44 * 2.5 = 110 pixels high and the screen 1000
    // by 2000. The host reports a status bar of 0, and the answer gives 110 for it as well.
    const std::string notched = R"({"system": {"screenWidth": 400, "screenHeight": 800, "pixelRatio": 2.5,
        "statusBarHeight": 0, "safeArea": {"left": 0, "right": 400, "top": 44, "bottom": 800, "width": 400, "height": 756}}})";
    // The safe area fills the screen, which is the one way here to have no cutout. A host that
    // names no safe area at all is taken to have one.
    const std::string clear = R"({"system": {"screenWidth": 400, "screenHeight": 800,
        "safeArea": {"left": 0, "right": 400, "top": 0, "bottom": 800, "width": 400, "height": 800}}})";
    const std::vector<OpCase> cases = {
        {"no safe area has a cutout", "{}", "hasCutout", "{}", 1, "has cutout", "{}"},
        {"a full safe area has none", clear, "hasCutout", "{}", -1, "no cutout", "{}"},
        {"a notch on top", notched, "getCutoutSize", "{}", 1, "",
         R"("screenWidth":"1000","screenHeight":"2000","height":"110","direction":"top","statusBarHeight":"110","safeAreaTop":"110")"},
        {"the status bar is the same operation", notched, "getStatusBarHeight", "{}", 1, "", R"("scale":"2.5")"},
        {"no user info on this host", "{}", "getWXUserInfo", "{}", -1, "not support getWXUserInfo", "<null>"},
        {"storage write", "{}", "saveToStorage", R"({"k1":"v1","k2":"v2"})", 1, "succ", "<null>"},
        {"storage read with defaults", "{}", "getFromStorage", R"({"k1":"","nope":"","dflt":"d"})", 1, "",
         R"({"k1":"v1","nope":"","dflt":"d"})"},
        {"keyboard", "{}", "showKeyboard", R"({"defaultValue":"hi"})", 1, "succ", R"("defaultValue":"hi")"},
        {"keyboard away", "{}", "hideKeyboard", "{}", 1, "succ", ""},
        {"default share", "{}", "shareAppMessage", R"({"title":"T","query":"&button=b1&"})", 1,
         "has share, but unknow result", R"("title":"T")"},
        {"share to a friend", "{}", "shareMessageToFriend", R"({"openId":"o1","title":"T"})", 1, "shareMessageToFriend:ok",
         R"("openId":"o1")"},
        {"the friend share fails", R"({"answers": {"shareMessageToFriend": {"fail": "not friend"}}})",
         "shareMessageToFriend", R"({"openId":"o1"})", -1, "shareMessageToFriend:fail not friend", R"("openId":"o1")"},
        {"customer service", "{}", "openCustomerServiceConversation", "{}", 1, "", "{}"},
        {"customer service refused", R"({"answers": {"openCustomerServiceConversation": {"fail": "no session"}}})",
         "openCustomerServiceConversation", "{}", -1, "errMsg: openCustomerServiceConversation:fail no session", "<null>"},
        {"a share kind registered", "{}", "initOnShareTimeline", R"({"title":"T"})", 1, "succ", "<null>"},
        {"a hand-over without kind", "{}", "backShareParam", R"({"shareTo":""})", -1, "param shareTo is empty", ""},
        {"a hand-over with nothing waiting", "{}", "backShareParam", R"({"shareTo":"timeline"})", 1, "", "timeline"},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the scenario with its prepared answers and the record of calls. Neither this
        // reset nor the next one removes what saveToStorage wrote.
        host().Reset();
        ResetWeChatAdapterState();
        Scenario(c.scenario);
        const auto got = Call(c.api, c.param);
        // Fatal on purpose: the lines below read got[0].
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, c.code);
        EXPECT_EQ(got[0].msg, c.msg);
        // Searching for an empty text finds it at position 0, so cases with an empty dataHas
        // accept any data.
        EXPECT_NE(got[0].data.find(c.dataHas), std::string::npos) << got[0].data;
    }
}

struct FailCase {
    std::string api;
    int code;
    std::string msg;
};

// With no host installed, the operations fall into two groups. Cutout, storage and keyboard calls
// still answer 1, while sharing, share registration and customer service answer -1 with the text
// of the exception. In both groups the game gets its one answer and no exception leaves the
// invoker.
TEST_F(WxOps, WithoutAHostEveryCallStillAnswersExactlyOnce) {
    // Comes after SetUp, so init still ran with a host. The bed's TearDown installs the WeChat
    // host again for the tests that follow.
    engine::MiniGameHost::Install(nullptr);
    // The exception's type name and its text, as they appear after "Error: " in the answers and in
    // the log.
    const std::string none = "std::runtime_error, no mini-game host";
    const std::vector<FailCase> cases = {
        {"hasCutout", 1, "has cutout"},
        {"getCutoutSize", 1, ""},
        {"saveToStorage", 1, "succ"},
        {"getFromStorage", 1, ""},
        {"deleteStorageAll", 1, "succ"},
        {"showKeyboard", 1, "succ"},
        {"hideKeyboard", 1, "succ"},
        {"shareAppMessage", -1, "Error: " + none},
        {"shareMessageToFriend", -1, "Error: " + none},
        {"openCustomerServiceConversation", -1, "open Error: " + none},
        {"initOnShareAppMessage", -1, "Error: " + none},
        {"initOnAddToFavorites", -1, "Error: " + none},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.api);
        const auto got = Call(c.api, R"({"k":"v"})");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, c.code);
        EXPECT_EQ(got[0].msg, c.msg);
    }
    EXPECT_TRUE(Logged("Error: " + none));
}

// Frames add up over the three calls: 1, then 4, then 6. The input at frame 3 and the confirm at
// frame 4 fall within the second call, and the input at frame 8 comes after the keyboard was
// hidden and must not be answered.
TEST_F(WxOps, KeyboardEventsAnswerTheKeptCallUntilTheKeyboardIsHidden) {
    Scenario(R"({"events": [{"frame": 3, "event": "keyboard_input", "data": {"value": "he"}},
                            {"frame": 4, "event": "keyboard_confirm", "data": {"value": "hello"}},
                            {"frame": 8, "event": "keyboard_input", "data": {"value": "late"}}]})");
    // This callback is kept and answered once per event, so it gets a list of its own that lives
    // through all the calls.
    std::vector<Got> events;
    ZephParam state;
    invoker.invoke("setCallbackKeyboardState", &state, test::Recorder(events));
    Call("showKeyboard", R"({"maxLength":"12"})", 1);
    Call("showKeyboard", "{}", 4);  // shown twice: still one answer per event
    Call("hideKeyboard", "{}", 6);
    ASSERT_EQ(events.size(), 2u);
    // State 1 marks typing and state 2 the confirm.
    EXPECT_EQ(events[0].data, R"({"value":"he","state":"1"})");
    EXPECT_EQ(events[1].data, R"({"value":"hello","state":"2"})");
    // The game passes text; the host must receive a number.
    EXPECT_EQ(host().CallsOf("showKeyboard")[0].args["maxLength"], 12);
}

// Follows a share started from the host's menu: the host event is handed to the game as a kind,
// the game answers with backShareParam, and only then does the host get the content to share.
TEST_F(WxOps, AMenuShareIsHandedToTheGameAndSharedWithItsContent) {
    Scenario(R"({"events": [{"frame": 3, "event": "share_menu", "data": {"menu": "shareAppMessage"}}]})");
    ZephGlobalData::Put("zephgid", std::string("1001"));
    std::vector<Got> handOver;
    ZephParam keep;
    invoker.invoke("setCallbackOnShareParamState", &keep, test::Recorder(handOver));
    // Keeping this callback registers the three share kinds by itself, so the test makes no initOn
    // call of its own.
    EXPECT_TRUE(Logged("invoke setCallbackOnShareParamState, auto invoke initOnShareAppMessage,initOnShareTimeline,"
                       "initOnAddToFavorites"));
    // The menu event is due at frame 3.
    player->RunFrames(4);
    ASSERT_EQ(handOver.size(), 1u);
    EXPECT_EQ(handOver[0].data, R"({"shareTo":"app_msg"})");
    // Until the game has answered, nothing may be shared.
    EXPECT_TRUE(host().CallsOf("shareFromMenu").empty());

    // The kind is matched without regard to case: APP_MSG answers the waiting app_msg.
    const auto back = Call("backShareParam", R"({"shareTo":"APP_MSG","title":"Come","query":"&lv=3&"})");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].code, 1);
    const auto shared = host().CallsOf("shareFromMenu");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].args["title"], "Come");
    // The game's &lv=3& loses its outer ampersands and follows the button. Only zephgid was put
    // into the global data, so from_gid has a value and the other ids stay as empty parameters.
    EXPECT_EQ(shared[0].args["query"],
              "media_source=share&f=on_share_app_msg&from_openid=&from_devtype=&button=wx&lv=3&from_osid=&from_rid=&"
              "from_gid=1001&from_uid=");
    // The continuation is used once: a second answer shares nothing more.
    Call("backShareParam", R"({"shareTo":"app_msg"})");
    EXPECT_EQ(host().CallsOf("shareFromMenu").size(), 1u);
}

struct QueryCase {
    std::string query, shareQuery, expected;
};

// Uses no test bed, so it clears the client state itself, before each case and once at the end, to
// leave no ids behind for other tests.
TEST(WxShareQuery, TheGamesQueryIsTrimmedAndNamesItsButtonOnce) {
    const std::vector<QueryCase> cases = {
        {"", "", "media_source=share&f=F&from_openid=o&from_devtype=ios&button=game&from_osid=1&from_rid=r&from_gid=g&from_uid=u"},
        {"&&button=b&x=1&", "&sq=2&",
         "media_source=share&f=F&from_openid=o&from_devtype=ios&button=b&x=1&from_osid=1&from_rid=r&from_gid=g&sq=2&from_uid=u"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.query);
        ResetMiniGameClientState();
        for (const auto& [k, v] : {std::pair{"openid", "o"}, {"deviceType", "ios"}, {"osId", "1"}, {"rid", "r"},
                                   {"zephgid", "g"}, {"uid", "u"}})
            ZephGlobalData::Put(k, std::string(v));
        // Text stored by the marketing answer, added just before from_uid.
        ZephGlobalData::Put("shareQuery", c.shareQuery);
        ZephParam p;
        p.put("query", c.query);
        // In the second case &&button=b&x=1& is trimmed to button=b&x=1. It names a button
        // already, so the default button=game is left out; &sq=2& is trimmed to sq=2. Empty texts
        // add nothing, not even a doubled ampersand.
        EXPECT_EQ(ZephWxCommon::Instance().GetShareQuery(&p, "F", "game"), c.expected);
    }
    ResetMiniGameClientState();
}

struct SystemCase {
    std::string system;
    std::string osVersion, ostype, osId, os;
};

// The system text is split at its first space: "Android 14 beta" gives android and "14 beta". With
// no space, or with nothing before it, version and type stay empty, yet osId and os fall back to
// Android so that later code has a system to work with.
TEST_F(WxOps, TheSystemTextGivesTheOperatingSystem) {
    const std::vector<SystemCase> cases = {
        {"iOS 17.1", "17.1", "ios", "1", "ios"},
        {"Android 14 beta", "14 beta", "android", "2", "android"},
        {"HarmonyOS", "", "", "2", "android"},
        {" 12", "", "", "2", "android"},
    };
    for (const SystemCase& c : cases) {
        SCOPED_TRACE(c.system);
        host().Reset();
        ResetWeChatAdapterState();
        ResetMiniGameClientState();
        // The name is pasted into JSON as it stands, so the table must avoid quotes and
        // backslashes.
        Scenario(R"({"system": {"system": ")" + c.system + R"(", "brand": "b", "model": "m"}})");
        ZephWxCommon::Instance().UpdateDeviceInfo();
        EXPECT_EQ(Global("osVersion"), c.osVersion);
        EXPECT_EQ(Global("deviceType"), c.ostype);
        EXPECT_EQ(Global("osId"), c.osId);
        EXPECT_EQ(Global("os"), c.os);
        EXPECT_EQ(Global("deviceName"), "m");
    }
    // The device id is made once and kept in host storage.
    const std::string id = Global("deviceId");
    EXPECT_EQ(id.substr(0, 1), "W");
    EXPECT_EQ(Stored("zeph_dival"), id);
    // Host storage is left alone here, so an id made anew instead of read back would differ from
    // the first.
    ResetWeChatAdapterState();
    ZephWxCommon::Instance().UpdateDeviceInfo();
    EXPECT_EQ(Global("deviceId"), id);
}

// A WeChat platform adapter whose "pay" goes through the guarded start.
class WxPayPlatform : public ZephPCWxMiniPlatformBase {
public:
    // Built once and shared by all instances. It names the platform base as its parent and lists
    // pay, which is what lets the invoker find the method by name.
    static const AdapterClass& Class() {
        static const AdapterClass c("ZephSDK.WxPayPlatform", &ZephPCWxMiniPlatformBase::Class(),
                                    {ZEPH_API(WxPayPlatform, pay)});
        return c;
    }
    const AdapterClass& adapterClass() const override { return Class(); }
    int orders = 0;
    void pay(ZephParam& p) {
        PayWithCheckCfgAndOrder(p, [this](ZephParam&) { ++orders; });
    }
};

using WxPay = test::WeChatTestBed;

// The limit is measured from the last accepted request. All three requests are reported as
// pay_start, but the refused one ends as pay_cancel and asks for no order.
TEST_F(WxPay, APaymentWithinASecondOfTheLastAcceptedOneIsRefused) {
    auto platform = std::make_shared<WxPayPlatform>();
    ZephSDKClientPCImpl::Add(platform);
    ZephParam init;
    invoker.invoke("init", &init, nullptr);
    ZephGlobalData::Put("deviceType", std::string("android"));
    std::vector<Got> answers;
    const auto pay = [&](double seconds) {
        // The clock is written directly, without running frames, so the times at the limit are
        // exact.
        engine::Time::state().realtimeSinceStartup = seconds;
        ZephParam p;
        p.put("productId", std::string("gem60"));
        // The recording network has no answer set and reports offline inside the call, so the
        // order failures arrive without any frames.
        invoker.invoke("pay", &p, test::Recorder(answers));
    };
    pay(0.5);  // the first request is never refused, however early
    // 1.499 - 0.5 = 0.999, just under the second.
    pay(1.499);
    // 1.5 - 0.5 = 1.0 is enough. It also shows that a refusal does not restart the wait: measured
    // from 1.499 this request would be refused.
    pay(1.5);
    const auto names = EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "pay_start"), 3);
    EXPECT_EQ(std::count(names.begin(), names.end(), "pay_cancel"), 1);
    // Accepted requests ask for an order behind a loading indicator.
    EXPECT_EQ(host().CallsOf("showToast").size(), 2u);
    // One answer per request: two order failures (no network here) and the refusal.
    ASSERT_EQ(answers.size(), 3u);
    // Looked up by its code, so the test does not depend on the order in which the refusal and the
    // order failures arrive.
    const auto refused = std::find_if(answers.begin(), answers.end(), [](const Got& a) { return a.code == -2; });
    ASSERT_NE(refused, answers.end());
    EXPECT_EQ(refused->msg, "请不要频繁点击哦");
    // The refusal returns the request's own parameters, so the game can tell which purchase it
    // belongs to.
    EXPECT_NE(refused->data.find("gem60"), std::string::npos);
    // The WeChat operations came with the platform adapter.
    EXPECT_TRUE(invoker.isSupport("hasCutout"));
}

}  // namespace
}  // namespace ZephSDK
