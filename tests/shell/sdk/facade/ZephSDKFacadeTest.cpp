// The facade: lazy callback holder, the Android client's failure paths, the editor client's canned answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/bridge/JavaRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"
#include "hosts/android/AndroidHost.h"
#include "shell/sdk/core/ZephInvoker.h"
#include "shell/sdk/facade/FLog.h"
#include "shell/sdk/facade/TLog.h"
#include "shell/sdk/facade/ZephSDK.h"
#include "shell/sdk/facade/ZephSDKClientAndroid.h"
#include "shell/sdk/facade/ZephSDKClientEditor.h"
#include "shell/sdk/facade/ZephUtil.h"

using namespace ZephSDK;

namespace {

// Tests the static facade against the Android host, then the Android and editor clients on their
// own. Calls through FLog, ZephUtil, TLog and ZephSDK end up in the host's list of SDK calls,
// whose order shows when the callback holder was made. The Android tests change the Java class
// behind the client and collect the resulting errors with Logs. The editor tests put that client
// behind a fresh dispatcher, so its answers travel through the usual id matching. The first test
// depends on process-wide state and needs an unused facade.
struct Logs {
    std::vector<std::pair<engine::LogType, std::string>> lines;
    // Declared after lines, so the vector exists before the first message arrives and outlives the
    // subscription. The lambda captures this, so a Logs object must stay where it was created.
    engine::LogSubscription sub = engine::Debug::Subscribe(
        [this](const std::string& c, const std::string&, engine::LogType t) { lines.emplace_back(t, c); });
    // Other log types are dropped, so they cannot upset the exact counts checked below.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& [t, c] : lines)
            if (t == engine::LogType::Error) out.push_back(c);
        return out;
    }
};

// Searches the world's root objects by name instead of asking the holder class, so a second holder
// would be counted even if Instance() still returned the first.
int HolderObjects() {
    int n = 0;
    for (auto* root : engine::World::Get().AllRoots())
        if (root->name() == "ZephBackObj:ZephSDK.ZephSDKClient") ++n;
    return n;
}

}  // namespace

// Must be the first test of this program to touch ZephSDK (ctest runs each test in its own process).
TEST(ZephSDKFacade, FirstInvokeCreatesTheHolderOnceAndUtilitiesDoNot) {
    ASSERT_FALSE(ZephSDK::ZephSDK::hasInit) << "another test used ZephSDK first";
    engine::Player player{engine::PlayerOptions{.virtualClock = true}};
    // The indexes into SdkCalls below count from this reset.
    vorn::hosts::AndroidHost::Get().Reset();
    FLog::logLoginFinish("u1");
    FLog::logCreateRole("r1", "hero", "s1", "server");
    // A null text is sent as an empty "content", see calls[2], and the key is not left out.
    ZephUtil::Toast(std::nullopt);
    TLog::SendLog(5);  // the overload with parameters and callback is ZephSDK's own: this one creates it
    EXPECT_TRUE(ZephSDK::ZephSDK::hasInit);

    auto calls = vorn::hosts::AndroidHost::Get().SdkCalls();
    // Five at least: the three utility calls, the registration of the holder and "tlog". Stopping
    // here keeps the indexes below in range.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].method, "invoke");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"logLoginFinish", R"({"uid":"u1"})"}));
    // The role level was not passed to logCreateRole, so it goes out as the text "0".
    EXPECT_EQ(calls[1].args[1], R"({"roleId":"r1","roleName":"hero","roleLevel":"0","serverId":"s1","serverName":"server"})");
    EXPECT_EQ(calls[2].args[1], R"({"content":""})");
    // No holder before TLog: its setCallbackDefault comes right before the "tlog" call.
    EXPECT_EQ(calls[3].method, "setCallbackDefault");
    // The first argument is the method to call and the second the object that has it. The object
    // name is the one HolderObjects searches for.
    EXPECT_EQ(calls[3].args, (std::vector<std::string>{"OnCallbackZeph", "ZephBackObj:ZephSDK.ZephSDKClient"}));
    EXPECT_EQ(calls[4].args[0], "tlog");

    auto* holder = ZephSDK::ZephSDK::ZephCallbackHolder::Instance();
    ASSERT_NE(holder, nullptr);
    // A further call with a callback must reuse the holder: the pointer stays the same and a
    // single object is found.
    ZephSDK::ZephSDK::invoke("login", nullptr, [](std::int32_t, const ZephText&, const ZephText&) {});
    EXPECT_EQ(ZephSDK::ZephSDK::ZephCallbackHolder::Instance(), holder);
    EXPECT_EQ(HolderObjects(), 1);
    EXPECT_EQ(holder->gameObject()->scene(), &engine::World::Get().persistentScene());

    TLog::SetDebug(true);
    // The flag reads back as "True" with a capital T; back() picks the call made just before.
    EXPECT_EQ(ZephParam(vorn::hosts::AndroidHost::Get().SdkCalls().back().args[1]).get("debug"), "True");

    // One client per process: once made, the target cannot change.
    EXPECT_EQ(ZephSDKClient::Target(), "android");
    // A known name is refused just like an unknown one, because the client already exists at this
    // point.
    EXPECT_FALSE(ZephSDKClient::UseTarget("editor"));
    EXPECT_FALSE(ZephSDKClient::UseTarget("no-such-target"));
    // Two layers are unwrapped here: the dispatcher's client is a ZephSDKClient, and its target()
    // is the client for the platform.
    auto* client = dynamic_cast<ZephSDKClient*>(ZephSDK::ZephSDK::invoker().client());
    ASSERT_NE(client, nullptr);
    EXPECT_NE(dynamic_cast<ZephSDKClientAndroid*>(client->target()), nullptr);
}

TEST(ZephSDKClientAndroidTest, MissingClassAnswersNullAndFalseAfterOneLog) {
    // Has to come before the client is built. Installing the host afterwards does not help this
    // client: it still reports that it is not loaded.
    engine::JavaRegistry::Unregister(ZephSDKClientAndroid::JAVA_CLASS);
    // Created before the client, so that an error logged during construction is collected too.
    Logs logs;
    ZephSDKClientAndroid client;
    vorn::hosts::AndroidHost::Get().Install();
    EXPECT_FALSE(client.loaded());
    EXPECT_EQ(client.invoke("login", "{}"), std::nullopt);
    EXPECT_FALSE(client.isSupport("login"));
    EXPECT_FALSE(client.setCallbackDefault("OnCallbackZeph", "obj"));
    // One error covers the construction and three calls, so a missing class does not fill the log
    // with repeats.
    ASSERT_EQ(logs.Errors().size(), 1u);
    EXPECT_EQ(logs.Errors()[0],
              "zephsdk-vge: VGE加载AurelAndroid报错，找不到类 com.korb.zephsdk.vorn.sdk.ZephSDKVorn\n"
              "java.lang.ClassNotFoundException: com.korb.zephsdk.vorn.sdk.ZephSDKVorn");
}

namespace {
class ThrowingSdk : public engine::JavaClassImpl {
public:
    engine::JavaValue CallStatic(std::string_view, std::string_view method, const engine::JavaArgs&) override {
        // The method name is put into the exception text, so each logged error tells which Java
        // method was reached.
        throw engine::AndroidJavaException("java.lang.IllegalStateException: " + std::string(method) + " broke");
    }
};
}  // namespace

TEST(ZephSDKClientAndroidTest, JavaExceptionsBecomeNullOrFalseWithTheirText) {
    engine::JavaRegistry::Register(std::string(ZephSDKClientAndroid::JAVA_CLASS), std::make_shared<ThrowingSdk>());
    Logs logs;
    ZephSDKClientAndroid client;
    EXPECT_TRUE(client.loaded());
    // The exception must not leave the client: a call that returns text gives null, and the two
    // that return a bool give false.
    EXPECT_EQ(client.invoke("pay", "{}"), std::nullopt);
    EXPECT_FALSE(client.isSupport("pay"));
    EXPECT_FALSE(client.setCallbackDefault("OnCallbackZeph", "obj"));
    // Runs after the last client call, so the throwing class is in force for all three of them.
    vorn::hosts::AndroidHost::Get().Install();
    // Comparing the whole list fixes the number and the order as well: one error per failed call,
    // with the Java exception text after a line break.
    EXPECT_EQ(logs.Errors(), (std::vector<std::string>{
                                 "zephsdk-vge: VGE调用Aurel invoke(pay,...) 报错:\njava.lang.IllegalStateException: invoke broke",
                                 "zephsdk-vge: VGE调用Aurel isSupport(pay) 报错:\njava.lang.IllegalStateException: isSupport broke",
                                 "zephsdk-vge: VGE调用Aurel setCallbackDefault 报错:\njava.lang.IllegalStateException: "
                                 "setCallbackDefault broke"}));
}

namespace {
struct Got {
    std::int32_t code;
    std::string msg;
    std::string data;
};
class EditorClient : public ::testing::Test {
protected:
    // A real dispatcher is used, so the editor client has to answer with the right callback id for
    // anything to arrive in got.
    ZephInvoker invoker{std::make_unique<ZephSDKClientEditor>()};
    std::vector<Got> got;
    ZephBack Back() {
        return [this](std::int32_t c, const ZephText& m, const ZephText& d) {
            // Null is stored as a visible marker, which keeps it apart from an empty text.
            got.push_back({c, m.value_or("<null>"), d.value_or("<null>")});
        };
    }
};
}  // namespace

TEST_F(EditorClient, CannedAnswersAndParameterOverrides) {
    struct Case {
        const char* api;
        const char* param;
        std::int32_t code;
        const char* msg;
    };
    // The second "checkUpdate" shows that code and msg in the parameters win over the canned
    // answer; the text "4" arrives as the number 4.
    const Case cases[] = {
        {"checkUpdate", "{}", 1, "no update"},
        {"checkUpdate", R"({"code":"4","msg":"forced"})", 4, "forced"},
        {"showExitDialog", "{}", 2, "显示游戏的自定义退出对话框"},
        {"setCallbackInitState", "{}", 1, "init success"},
        {"release", "{}", 1, "release"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.api);
        got.clear();
        ZephParam p(c.param);
        invoker.invoke(c.api, &p, Back());
        // Nothing is pumped or awaited in between, so the editor client must have answered before
        // invoke returned.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, c.code);
        EXPECT_EQ(got[0].msg, c.msg);
    }
    // This operation answers through the return value and needs no callback. Seven entries match
    // the number of fields in PlatformInfo.
    ZephParam info(invoker.invoke("getPlatformInfo", nullptr, nullptr));
    EXPECT_EQ(info.getDictionary().size(), 7u);
    EXPECT_TRUE(info.get("zephpidraw"));
}

TEST_F(EditorClient, LoginAnswersTheCallAndTheLoginStateListener) {
    std::vector<Got> state;
    // This registration has to survive its first answer, since both login and logout report to it
    // in addition to the caller's own callback.
    invoker.invoke("setCallbackLoginState", nullptr, [&](std::int32_t c, const ZephText& m, const ZephText& d) {
        state.push_back({c, m.value_or(""), d.value_or("")});
    });
    invoker.invoke("login", nullptr, Back());
    invoker.invoke("logout", nullptr, Back());
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(got[0].code, 1);
    // The second entry belongs to the logout, which the listener sees as code 5.
    EXPECT_EQ(state[1].code, 5);
    ZephParam user(got[0].data);
    for (const char* key : {"uid", "name", "token", "zephpid", "zephgid", "ext"}) EXPECT_TRUE(user.get(key)) << key;
    EXPECT_EQ(user.get("token")->size(), 32u);
    // With the length check above, this makes the token 32 lower-case hex digits.
    EXPECT_EQ(user.get("token")->find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(EditorClient, ChecksRequiredKeysAndRefusesUnknownOperations) {
    Logs logs;
    // Just two of the keys are given. Each missing one gets its own error, so the caller sees the
    // full list at once; productName is the first.
    ZephParam pay(R"({"price":"6","productId":"p1"})");
    EXPECT_EQ(invoker.invoke("pay", &pay, nullptr), std::nullopt);
    auto errors = logs.Errors();
    ASSERT_EQ(errors.size(), 7u);
    EXPECT_EQ(errors[0], "调用错误！接口 pay 的参数 productName 为空，请传正式值！");
    // An unknown operation logs one error and returns null, and the callback passed with it is not
    // called.
    EXPECT_EQ(invoker.invoke("teleport", nullptr, Back()), std::nullopt);
    EXPECT_EQ(logs.Errors().back(), "调用取消，AurelSDK在Editor无 teleport 功能，需打Android/iOS包才有");
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(invoker.isSupport("login"));
    EXPECT_FALSE(invoker.isSupport("teleport"));
    // Refused even though both names are filled in, unlike the recording client of the dispatcher
    // tests, which accepts such a pair.
    EXPECT_FALSE(invoker.setCallbackDefault("OnCallbackZeph", "obj"));
    EXPECT_EQ(ZephParam(invoker.invoke("getDeviceInfo", nullptr, nullptr)).get("deviceId"), "editor-device-0001");
}
