// The mini-game client: adapters found by API name, the init flow, the init state, answers and codes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/log/Debug.h"
#include "shell/sdk/client/AdapterRegistry.h"
#include "shell/sdk/client/InnerAdapterBase.h"
#include "shell/sdk/client/InnerAdapterInfo.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCAbsPlatformAdapter.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCState.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/core/ZephInvoker.h"
#include "MiniGameTestClient.h"
#include "shell/sdk/facade/ZephSDKPC.h"

namespace ZephSDK {

// Serves "echo" at once, "Login" (capitalised), "getCfgDataInject" and counts its calls.
class EchoAdapter : public ZephPCAbsAdapter {
public:
    // The static local is built on the first call and shared afterwards. It names the base class's
    // own Class() as parent and lists the methods that can be found by API name; a method left out
    // of this list could not be reached through invoke.
    static const AdapterClass& Class() {
        static const AdapterClass c("ZephSDK.EchoAdapter", &ZephPCAbsAdapter::Class(),
                                    {ZEPH_API(EchoAdapter, echo), ZEPH_API(EchoAdapter, Login),
                                     ZEPH_API(EchoAdapter, getCfgDataInject)});
        return c;
    }
    const AdapterClass& adapterClass() const override { return Class(); }
    int calls = 0;
    // Gives two separate answers: the callback gets code 1, "ok" and the call's own param as data,
    // while the returned "echo" travels back as the result of invoke. The tests check both roads.
    std::string echo(ZephParam& p) {
        ++calls;
        DoCallback(p, 1, std::string("ok"), &p);
        return "echo";
    }
    void Login(ZephParam& p) { DoCallback(p, 1, std::string("login"), nullptr); }
    // Reached by invoking "getCfgData", a name this class does not list, unless the call carries
    // disableInject as "true".
    void getCfgDataInject(ZephParam& p) { DoCallback(p, 1, std::string("injected"), nullptr); }
};

// A second class that serves "echo" too, with its own text.
class OtherEchoAdapter : public ZephPCAbsAdapter {
public:
    static const AdapterClass& Class() {
        // The differing class name is what lets this adapter be added next to EchoAdapter; a
        // second adapter of the same class name is refused.
        static const AdapterClass c("ZephSDK.OtherEchoAdapter", &ZephPCAbsAdapter::Class(), {ZEPH_API(OtherEchoAdapter, echo)});
        return c;
    }
    const AdapterClass& adapterClass() const override { return Class(); }
    std::string echo(ZephParam&) { return "other"; }
};

// A platform adapter of tag "test" that answers init at once.
class ZephPCPlatformTest : public ZephPCAbsPlatformAdapter {
public:
    // Ends up in the global sdkVersion text after "-p", so changing it breaks the InitState test's
    // expected "-p2.0.1".
    static constexpr std::string_view VERSION = "2.0.1";
    // "7" comes back as zephpid in login state answers. "test" is the tag that CheckOrAddAdapter
    // compares with the caller's targetPlatform.
    ZephPCPlatformTest() { SetPlatformInfo("7", "test"); }
    static const AdapterClass& Class() {
        static const AdapterClass c("ZephSDK.ZephPCPlatformTest", &ZephPCAbsPlatformAdapter::Class(),
                                    {ZEPH_API(ZephPCPlatformTest, init)});
        return c;
    }
    const AdapterClass& adapterClass() const override { return Class(); }
    void init(ZephParam& p) { DoCallback(p, 1, std::string("init success"), nullptr); }
};

// Lets CheckOrAddAdapter create the adapter from its bare name, "ZephPCPlatformTest", without the
// test adding an instance itself.
ZEPH_REGISTER_ADAPTER(ZephPCPlatformTest)

namespace {

using test::Got;
using test::TestClient;

// Each test gets its own player, invoker and client, but adapters are added through static calls
// and so outlive a test. That is why the shared state is reset on both sides of it.
class MiniGameClient : public ::testing::Test {
protected:
    engine::Player player{engine::PlayerOptions{.virtualClock = true}};
    ZephInvoker invoker{std::make_unique<TestClient>()};
    std::vector<std::string> logs;
    // Declared after logs, so it is destroyed first: the vector that the lambda writes to outlives
    // the subscription object.
    engine::LogSubscription sub = engine::Debug::Subscribe(
        [this](const std::string& c, const std::string&, engine::LogType) { logs.push_back(c); });

    void SetUp() override { ResetMiniGameClientState(); }
    void TearDown() override { ResetMiniGameClientState(); }

    // The downcast holds because the invoker above is built with a TestClient. The invoker keeps
    // ownership, so the reference must not outlive it.
    TestClient& client() { return *static_cast<TestClient*>(invoker.client()); }
    // The answers are appended to the caller's vector, which therefore has to live as long as the
    // callback can still be called.
    ZephBack Back(std::vector<Got>& into) { return test::Recorder(into); }
    // Adapters added earlier become reachable by name only after this call. Without a vector an
    // empty callback is passed and the answer to init is not recorded. The param is a local, gone
    // once Init returns.
    void Init(std::vector<Got>* into = nullptr) {
        ZephParam p;
        invoker.invoke("init", &p, into ? Back(*into) : ZephBack());
    }
    bool Logged(const std::string& needle) const {
        for (const auto& l : logs)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
};

TEST_F(MiniGameClient, BeforeInitEveryApiIsNotSupportedAndAnEmptyNameFails) {
    // Adding alone is not enough: the adapter is in place and lists "echo", yet the call below is
    // refused because init has not run.
    ZephSDKClientPCImpl::Add(std::make_shared<EchoAdapter>());
    std::vector<Got> got;
    ZephParam p;
    invoker.invoke("echo", &p, Back(got));
    // Stops the test here if nothing came back, since got[0] would otherwise read past the end of
    // the vector.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, -2);
    EXPECT_EQ(got[0].msg, "not support api: echo");
    EXPECT_EQ(got[0].data, "{}");
    // The client's own answer to an empty name carries no id, so no callback can be matched.
    EXPECT_FALSE(client().invoke("", std::string("{}")).has_value());
}

TEST_F(MiniGameClient, AfterInitAnAdapterAnswersThroughTheDispatcherAndReturnsItsText) {
    auto echo = std::make_shared<EchoAdapter>();
    ZephSDKClientPCImpl::Add(echo);
    Init();
    std::vector<Got> got;
    ZephParam p;
    p.put("k", std::string("v"));
    // The returned text is echo's own return value. The callback has already run by the time
    // invoke returns, so got can be checked right away.
    EXPECT_EQ(invoker.invoke("echo", &p, Back(got)).value_or(""), "echo");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[0].msg, "ok");
    // A search rather than an exact match, because echo hands back the whole call param, which may
    // hold more than "k".
    EXPECT_NE(got[0].data.find("\"k\":\"v\""), std::string::npos);
    // A call without _keep_ is forgotten after its first answer.
    EXPECT_EQ(invoker.PendingCount(), 0u);
}

TEST_F(MiniGameClient, ASecondInitDoesNotWrapTheAdaptersAgain) {
    auto echo = std::make_shared<EchoAdapter>();
    ZephSDKClientPCImpl::Add(echo);
    Init();
    Init();
    // Two inits over one adapter must leave one wrapper. The counts below show the same from
    // outside: one invoke leads to one run of echo and one answer.
    EXPECT_EQ(client().WrappedCount(), 1u);
    std::vector<Got> got;
    ZephParam p;
    invoker.invoke("echo", &p, Back(got));
    EXPECT_EQ(echo->calls, 1);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(MiniGameClient, LookupRulesCapitalisedNameInjectTwoAdaptersAndDuplicates) {
    // Set before the adapters are added, as the refusal of the second one is looked for in the
    // log.
    ZephPCLog::state().isLog = true;
    ZephSDKClientPCImpl::Add(std::make_shared<EchoAdapter>());
    ZephSDKClientPCImpl::Add(std::make_shared<EchoAdapter>());  // same class: refused
    EXPECT_TRUE(Logged("zephpc: add adapter ZephSDK.EchoAdapter cancel, has exist this type name"));
    // Two different objects were added, but the class name decides, so the first stays and the
    // second is dropped.
    EXPECT_EQ(ZephSDKClientPCImpl::AdapterList().size(), 1u);
    ZephSDKClientPCImpl::Add(std::make_shared<OtherEchoAdapter>());
    Init();

    std::vector<Got> got;
    ZephParam login;
    // EchoAdapter lists only "Login", so this answer shows that a name starting in lower case also
    // finds the capitalised method.
    invoker.invoke("login", &login, Back(got));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, "login");

    // The later adapter's non-empty text wins; both ran.
    ZephParam e;
    EXPECT_EQ(invoker.invoke("echo", &e, nullptr).value_or(""), "other");

    got.clear();
    ZephParam cfg;
    invoker.invoke("getCfgData", &cfg, Back(got));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, "injected");
    got.clear();
    ZephParam noInject;
    // The switch is passed as text, not as a bool.
    noInject.put("disableInject", std::string("true"));
    invoker.invoke("getCfgData", &noInject, Back(got));
    // Accepts no answer as well as some other answer. The empty check has to come first, as it
    // guards got[0].
    EXPECT_TRUE(got.empty() || got[0].msg != "injected");
}

// Three askers cover the cases: the first is replaced before init, the second waits and is
// answered by init, and the third asks once the result is known.
TEST_F(MiniGameClient, InitStateIsAnsweredLaterAtOnceAndOnlyToTheLastAsker) {
    std::vector<Got> first, second, late;
    ZephParam a, b;
    // Asked before an adapter or init is there. The request is held; it is not turned down as an
    // unsupported API.
    invoker.invoke("setCallbackInitState", &a, Back(first));
    invoker.invoke("setCallbackInitState", &b, Back(second));
    auto param = std::make_shared<ZephParam>();
    param->put("targetPlatform", std::string("test"));
    param->put("targetPlatformAdapterName", std::string("ZephPCPlatformTest"));
    // ZephSDKPC goes through the process's facade; here the same steps run against this dispatcher.
    ZephSDKClientPCImpl::Add(InnerAdapterInfo::Create());
    ZephSDKClientPCImpl::Add(InnerAdapterBase::Create());
    // An empty text means success, otherwise the text is the error. This step puts the platform
    // adapter in place, so it has to come before init.
    ASSERT_EQ(ZephSDKPC::CheckOrAddAdapter(*param), "");
    // Already set before init runs: "f" with the facade's version, then "-p" with the platform
    // adapter's version.
    EXPECT_EQ(ZephGlobalData::Text("sdkVersion"), "f" + ZephSDKPC::VERSION + "-p2.0.1");
    // No callback of the caller's own is wrapped here, yet the result still has to reach the
    // waiting init state asker.
    invoker.invoke("init", param.get(), ZephSDKClientPCImpl::GetInitBackWrapper(nullptr));
    // The second request took the place of the first, whose recorder stays empty even after init
    // succeeded.
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].code, 1);
    EXPECT_EQ(second[0].msg, "init success");
    ZephParam c;
    // No further init follows, so this answer comes from the remembered state.
    invoker.invoke("setCallbackInitState", &c, Back(late));
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].code, 1);
}

TEST_F(MiniGameClient, CheckOrAddAdapterErrors) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> members;
        // Compared as a prefix, so a message may go on with further detail.
        std::string expectedStart;
    };
    // The rows go from nothing given to a full but mismatched param. "NoSuchAdapter" leaves the
    // adapter list empty; "InnerAdapterBase" is found but is no platform adapter; in the last row
    // the class exists, but its tag "test" differs from "other".
    const std::vector<Case> cases = {
        {{}, "init 缺少传参 param[\"targetPlatform\"]"},
        {{{"targetPlatform", "test"}}, "init 缺少传参  param[\"targetPlatformAdapterName\"]"},
        {{{"targetPlatform", "test"}, {"targetPlatformAdapterName", "ZephPCPlatformMissing"}}, "创建平台Adapter失败: not found class ZephSDK.ZephPCPlatformMissing"},
        {{{"targetPlatform", "test"}, {"adapters", "NoSuchAdapter"}}, "init 传参 adatpers 或 adatperObjects 列表为空"},
        {{{"targetPlatform", "test"}, {"adapters", "InnerAdapterBase"}}, "init 传参未配置平台实现类"},
        {{{"targetPlatform", "other"}, {"targetPlatformAdapterName", "ZephPCPlatformTest"}}, "init 传参 targetPlatform = other 和 当前平台实现类 ZephPCPlatformTest 不匹配！"},
    };
    for (const auto& c : cases) {
        // Needed per row, since the fixture resets only around the whole test and adapters added
        // by one row would still be there for the next.
        ResetMiniGameClientState();
        ZephParam p;
        for (const auto& [k, v] : c.members) p.put(k, v);
        const std::string err = ZephSDKPC::CheckOrAddAdapter(p);
        EXPECT_TRUE(err.starts_with(c.expectedStart)) << err;
    }
}

TEST_F(MiniGameClient, LoginStateListenerIsKeptAndLogoutClearsTheAccount) {
    // Kept in a variable because the test reports login states on the adapter directly, not
    // through invoke.
    auto platform = std::make_shared<ZephPCPlatformTest>();
    ZephSDKClientPCImpl::Add(platform);
    Init();
    std::vector<Got> got;
    ZephParam listen;
    invoker.invoke("setCallbackLoginState", &listen, Back(got));
    platform->DoCallbackLoginState(1, "ok", "u1", "name1", nullptr);
    // One registration receives both reports: the listener is not used up by its first answer,
    // unlike an ordinary callback.
    platform->DoCallbackLoginState(5, "bye");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_NE(got[0].data.find("\"uid\":\"u1\""), std::string::npos);
    // The report above did not pass this value; it is the "7" set in the platform adapter's
    // constructor.
    EXPECT_NE(got[0].data.find("\"zephpid\":\"7\""), std::string::npos);
    EXPECT_EQ(got[1].code, 5);
    EXPECT_EQ(ZephGlobalData::Text("uid"), "");
}

TEST_F(MiniGameClient, SetOauthDataTakesOnlyALoginAnswerAndNeverLogsIt) {
    ZephSDKClientPCImpl::Add(std::make_shared<ZephPCPlatformTest>());
    Init();
    std::vector<Got> got;
    ZephParam good;
    good.put("oauthData", std::string("{\"code\":0,\"token\":\"s3cr3t-token\"}"));
    invoker.invoke("setOauthData", &good, Back(got));
    ZephParam bad;
    // The same token but no "code" member, which is enough to have the text refused with -1.
    bad.put("oauthData", std::string("{\"token\":\"s3cr3t-token\"}"));
    invoker.invoke("setOauthData", &bad, Back(got));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[1].code, -1);
    EXPECT_TRUE(got[1].msg.starts_with("setOauthData 接口 oauthData 参数的值解析错误"));
    // Checked after both calls, so neither the accepted nor the refused text may bring the token
    // into the log.
    EXPECT_FALSE(Logged("s3cr3t-token"));
}

TEST_F(MiniGameClient, ResultJsonCarriesIdAndKeepOnly) {
    ZephParam call;
    call.put("_id_", std::string("1_2"));
    call.put("_keep_", std::string("true"));
    call.put("other", std::string("x"));
    ZephParam data;
    data.put("a", std::string("b"));
    // The members come in a fixed order: code, msg, data, then _id_ and _keep_ taken from the
    // call. "other" is left out, and the quote inside m"q is escaped.
    EXPECT_EQ(ZephSDKClientPCImpl::ResultToJsonStr(&call, -2, std::string("m\"q"), &data),
              "{\"code\":-2,\"msg\":\"m\\\"q\",\"data\":{\"a\":\"b\"},\"_id_\":\"1_2\",\"_keep_\":\"true\"}");
    ZephParam none;
    // A null message and null data leave their members out altogether. Without a call param, as in
    // the next check, the result is an empty text and not an object.
    EXPECT_EQ(ZephSDKClientPCImpl::ResultToJsonStr(&none, 1, std::nullopt, nullptr), "{\"code\":1}");
    EXPECT_EQ(ZephSDKClientPCImpl::ResultToJsonStr(nullptr, 1, std::nullopt, nullptr), "");
}

// An answer handed over as parts reaches its callback exactly as its result JSON would: same code, message
// and data text, same keeping; texts the JSON writer would mend take the JSON road.
TEST_F(MiniGameClient, AnswersInTheProcessReadAsTheirResultJsonWould) {
    // Accepts each call but answers none, so the callbacks stay pending until the test answers
    // them by hand.
    struct Silent : ZephClient {
        ZephText invoke(std::string_view, const ZephText&) override { return std::nullopt; }
        bool isSupport(std::string_view) override { return true; }
        bool setCallbackDefault(std::string_view, std::string_view) override { return false; }
    };
    ZephInvoker silent(std::make_unique<Silent>());
    struct Case {
        ZephText msg;
        std::function<void(ZephParam&)> data;  // null: no data
        const char* keep;
    };
    // The first two rows set null message and data against empty ones. "TRUE" and "false" show
    // that _keep_ is read ignoring case and that its mere presence does not keep a callback. The
    // last row has bytes that are not valid UTF-8.
    const Case cases[] = {
        {std::nullopt, nullptr, nullptr},
        {std::string(""), [](ZephParam&) {}, nullptr},
        {std::string("中\"文"), [](ZephParam& d) { d.put("a", std::string("b")); d.putObj("n", std::int32_t{7}); }, "TRUE"},
        {std::string("ok"), [](ZephParam& d) { d.putObj("r", std::make_shared<ZephParam>()); d.putObj("b", true); }, "false"},
        {std::string("ok"), [](ZephParam& d) { d.putObj("f", 0.1); }, nullptr},
        {std::string("bad \xff"), [](ZephParam& d) { d.put("x", std::string("bad \xfe")); }, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<Got> parts, json;
        ZephParam viaParts, viaJson;
        // The comma operator puts both calls under the one if, so the two params always carry the
        // same _keep_.
        if (c.keep) viaParts.put("_keep_", std::string(c.keep)), viaJson.put("_keep_", std::string(c.keep));
        // Two names: a kept callback registered again under its name replaces the first.
        silent.invoke("callA", &viaParts, Back(parts));
        silent.invoke("callB", &viaJson, Back(json));
        ZephParam data;
        if (c.data) c.data(data);
        // No function means a null entity; a function that adds nothing means an empty one. The
        // two must not be mixed up, as only the second has data to write.
        const ZephEntity* d = c.data ? &data : nullptr;
        // Taken after both registrations and used as a baseline: the "TRUE" row leaves its
        // callbacks registered, so later rows cannot count from zero.
        const std::size_t pending = silent.PendingCount();
        // The second round shows the keeping: a kept callback is called again, while for the
        // others the repeated answer must find no callback and change nothing.
        for (int i = 0; i < 2; ++i) {
            ZephSDKClientPCImpl::Answer(silent, viaParts, 1, c.msg, d);
            silent.onCallbackDefault(ZephSDKClientPCImpl::ResultToJsonStr(&viaJson, 1, c.msg, d));
        }
        ASSERT_EQ(parts.size(), json.size()) << c.msg.value_or("<null>");
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].msg, json[i].msg);
            EXPECT_EQ(parts[i].data, json[i].data);
        }
        const bool kept = c.keep && std::string_view(c.keep) == "TRUE";
        // Kept: two answers and the count unchanged. Not kept: one answer, and the count falls by
        // two, one for each road.
        EXPECT_EQ(parts.size(), kept ? 2u : 1u);
        EXPECT_EQ(silent.PendingCount(), kept ? pending : pending - 2);
    }
}

}  // namespace
}  // namespace ZephSDK
