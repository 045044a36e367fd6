// Through the Android stand-ins: ZephSDK::invoke -> Java SDK scenario answer -> "OnCallbackZeph" -> callback,
// and the activity's calls and messages back to the boot object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "hosts/android/AndroidHost.h"
#include "shell/common/MainLuaEntry.h"
#include "shell/platform/AndroidActionHandler.h"
#include "shell/platform/AndroidSdkZeph.h"
#include "shell/platform/PlatformUtil.h"
#include "shell/sdk/facade/SpecialApiTarnjm.h"
#include "shell/sdk/facade/UpdateStateCode.h"
#include "shell/sdk/facade/ZephSDK.h"

using vorn::hosts::AndroidHost;

namespace {

// The arguments of one callback, copied so that they can be checked after the call has returned.
struct Got {
    std::int32_t code;
    std::string msg;
    std::string data;
};

class AndroidRoundTrip : public ::testing::Test {
protected:
    // Answers with a delay arrive while frames run, so the tests step time themselves with
    // RunFrames. The virtual clock keeps them independent of real time.
    engine::Player player{engine::PlayerOptions{.virtualClock = true}};
    std::vector<Got> got;
    std::vector<std::string> logs;
    // Declared after logs on purpose: members are destroyed in reverse order, so the subscription
    // goes first, while the vector its lambda writes to still exists.
    engine::LogSubscription sub = engine::Debug::Subscribe(
        [this](const std::string& c, const std::string&, engine::LogType) { logs.push_back(c); });

    void SetUp() override { AndroidHost::Get().Reset(); }
    // The script callback is a global, and a test may set it to a lambda that refers to its own
    // local variables. Left in place, it would point at dead variables in the next test.
    void TearDown() override {
        AndroidHost::Get().Reset();
        vorn::MainLuaEntry::AndroidCallBack = nullptr;
    }
    // Builds a callback that appends its arguments to the given vector. The vector is held by
    // reference, so it must outlive every frame that can still deliver an answer. An absent text
    // is stored as "<null>", which keeps it distinct from an empty one.
    ZephSDK::ZephBack Back(std::vector<Got>& into) {
        return [&into](std::int32_t c, const ZephSDK::ZephText& m, const ZephSDK::ZephText& d) {
            into.push_back({c, m.value_or("<null>"), d.value_or("<null>")});
        };
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the scenario it had.
    void Scenario(const std::string& text) {
        std::string error;
        ASSERT_TRUE(AndroidHost::Get().LoadScenarioText(text, error)) << error;
    }
    bool Logged(const std::string& needle) const {
        for (const auto& l : logs)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(AndroidRoundTrip, LoginAnswersLaterAndReachesTheKeptListener) {
    std::vector<Got> state;
    ZephSDK::ZephSDK::invoke("setCallbackLoginState", nullptr, Back(state));
    // The login callback and the login state listener are separate: one answer is expected to
    // reach both, each in its own vector.
    ZephSDK::ZephSDK::invoke("login", nullptr, Back(got));
    player.RunFrames(3);
    EXPECT_TRUE(got.empty());  // the built-in login answers after a few frames
    player.RunFrames(3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[0].msg, "login success");
    EXPECT_EQ(ZephSDK::ZephParam(got[0].data).get("uid"), "10001");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0].code, 1);

    // The listener is kept: a second login reaches it again.
    ZephSDK::ZephSDK::invoke("login", nullptr, Back(got));
    player.RunFrames(6);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(state.size(), 2u);
}

TEST_F(AndroidRoundTrip, ScenarioAnswersRepeatKeepAndThrow) {
    Scenario(R"({"apis":{"checkUpdate":{"code":3,"msg":"new","data":{"size":"12"},"delay":0,"repeat":2,"keep":true},
                          "pay":{"throw":"java.lang.RuntimeException: no wallet"},
                          "share":{"code":-1,"msg":"denied"}}})");
    // One call gives two answers, because the scenario sets repeat to 2; with a delay of 0 both
    // are in after three frames.
    ZephSDK::ZephSDK::invoke("checkUpdate", nullptr, Back(got));
    player.RunFrames(3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].code, ZephSDK::UpdateStateCode::SHOW_NORMAL_UPDATE);
    EXPECT_EQ(ZephSDK::ZephParam(got[1].data).get("size"), "12");

    got.clear();
    // The Java exception doesn't travel on to the caller: the call returns no value and the error
    // goes to the log.
    EXPECT_EQ(ZephSDK::ZephSDK::invoke("pay", nullptr, Back(got)), std::nullopt);
    EXPECT_TRUE(Logged("zephsdk-vge: VGE调用Aurel invoke(pay,...) 报错:\njava.lang.RuntimeException: no wallet"));
    ZephSDK::ZephSDK::invoke("share", nullptr, Back(got));
    // An API the scenario doesn't know is still answered, with code -2, so its caller isn't left
    // waiting. The two answers checked below are -1 from "share" and this one.
    ZephSDK::ZephSDK::invoke("unknownApi", nullptr, Back(got));
    player.RunFrames(3);
    ASSERT_EQ(got.size(), 2u);  // nothing for the call that threw
    EXPECT_EQ(got[0].code, -1);
    EXPECT_EQ(got[1].code, -2);
    EXPECT_TRUE(ZephSDK::ZephSDK::isSupport("share"));
    EXPECT_FALSE(ZephSDK::ZephSDK::isSupport("unknownApi"));
}

TEST_F(AndroidRoundTrip, RecordsComeBackSynchronously) {
    auto platform = vorn::PlatformUtil::GetPlatformInfo();
    EXPECT_EQ(platform->zephpidraw, "100");
    EXPECT_EQ(platform->zephptag, "android");
    EXPECT_EQ(vorn::PlatformUtil::GetDeviceInfo()->deviceId, "vorn-device-0001");
    EXPECT_FALSE(ZephSDK::SpecialApiTarnjm::IsTarnjm());  // raw platform id "100", read once
    // "result" is the return value of the call itself, unlike "code" and "data", which go to a
    // callback. That is why no frames are run in this test. The new id shows at once, so the
    // device info isn't kept from the first read.
    Scenario(R"({"apis":{"getDeviceInfo":{"result":{"deviceId":"d2"}}}})");
    EXPECT_EQ(vorn::PlatformUtil::GetDeviceInfo()->deviceId, "d2");
}

TEST_F(AndroidRoundTrip, AMalformedAnswerIsLoggedNotThrownIntoTheFrame) {
    // The keys "x" and "X" differ only in case and count as the same key, so turning the data into
    // a parameter object fails at the second one. The callback is then not called at all.
    Scenario(R"({"apis":{"odd":{"data":{"x":{},"X":{}},"delay":0}}})");
    ZephSDK::ZephSDK::invoke("odd", nullptr, Back(got));
    player.RunFrames(2);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(Logged("An item with the same key has already been added. Key: X"));
}

TEST_F(AndroidRoundTrip, ScenarioFileFromSettings) {
    // The process id in the name keeps test processes that run at the same time from using one
    // another's file.
    auto path = std::filesystem::temp_directory_path() / ("vorn-android-scenario-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so the file is closed and fully written at the end of this
    // statement, before the host reads it.
    std::ofstream(path) << R"({"apis":{"checkUpdate":{"code":4,"delay":0}}})";
    engine::Settings::Current().Set("sdk.android_scenario", path.string());
    // The setting has to be in place before this Reset, which makes the host start over with the
    // scenario file it names.
    AndroidHost::Get().Reset();
    ZephSDK::ZephSDK::invoke("checkUpdate", nullptr, Back(got));
    player.RunFrames(2);
    // Clears the setting and deletes the file before the first ASSERT, so a failure can't leave
    // either behind. TearDown resets the host again and must not find the path of a deleted file.
    engine::Settings::Current().Set("sdk.android_scenario", std::string());
    std::filesystem::remove(path);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, ZephSDK::UpdateStateCode::SHOW_FORCE_UPDATE);

    std::string error;
    vorn::hosts::AndroidScenario s = vorn::hosts::AndroidScenario::Defaults();
    EXPECT_FALSE(s.LoadText(R"({"apis":{"login":{"delay":-1}}})", error));
    EXPECT_NE(error.find("delay"), std::string::npos);
    EXPECT_FALSE(s.LoadText("[1]", error));
    EXPECT_EQ(s.For("login").delay, 3);  // a refused document changes nothing
}

TEST_F(AndroidRoundTrip, ActivityCallsAndMessagesToTheBootObject) {
    engine::GameObject::Create("UpdateWork")->AddComponent<vorn::AndroidActionHandler>();
    Scenario(R"({"activity":{"CallAndroidFunc":{"reply":"pong","delay":0}}})");
    auto& android = vorn::AndroidSdkZeph::Instance();
    android.CallSDKFun("ping");
    // No argument list at all is recorded as an empty one, and the log line ends after "param=".
    // In the next call the integer 3 arrives as the text "3", and the log joins the arguments with
    // commas.
    android.CallSpecialSDKFun("vibrate", std::nullopt);
    android.CallSpecialSDKFun("share", engine::JavaArgs{std::string("a"), 3});
    // The calls are recorded as they are made, so they can be read before any frame has run.
    auto calls = AndroidHost::Get().ActivityCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "CallAndroidFunc");
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"ping"});
    EXPECT_TRUE(calls[1].args.empty());
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"a", "3"}));
    EXPECT_TRUE(Logged("CallSDKFun param=ping"));
    EXPECT_TRUE(Logged("CallSDKFun funcName=vibrate,param="));
    EXPECT_TRUE(Logged("CallSDKFun funcName=share,param=a,3"));

    // Before the Lua host runs the reply is dropped; afterwards it reaches the script callback.
    player.RunFrames(2);
    std::vector<std::string> lua;
    vorn::MainLuaEntry::AndroidCallBack = [&](const std::string& p) { lua.push_back(p); };
    AndroidHost::Get().SendToLua("hello");
    android.CallSDKFun("ping");
    player.RunFrames(2);
    // One "pong" only: the reply dropped earlier isn't stored and delivered once the callback is
    // set.
    EXPECT_EQ(lua, (std::vector<std::string>{"hello", "pong"}));
}

TEST_F(AndroidRoundTrip, ActivityExceptionsAreLogged) {
    Scenario(R"({"activity":{"CallAndroidFunc":{"throw":"java.lang.SecurityException: denied"}}})");
    // The exception is logged within the call, so no frame is needed before the check.
    vorn::AndroidSdkZeph::Instance().CallSDKFun("x");
    EXPECT_TRUE(Logged("java.lang.SecurityException: denied"));
}

TEST_F(AndroidRoundTrip, ChannelOperationsPassTheChannelsOwnCode) {
    Scenario(R"({"apis":{"TarnAssiSupportFunc":{"code":-1,"delay":0},"TarnSenselessIsSupportPay":{"code":5,"delay":0}}})");
    // This listener adds an answer of its own to got, with code 1, which makes three answers in
    // all.
    ZephSDK::ZephSDK::invoke("setCallbackInitState", nullptr, Back(got));  // as the boot does first
    ZephSDK::SpecialApiTarnjm::ShowOCS(Back(got));
    ZephSDK::SpecialApiTarnjm::IsSupportPay(Back(got));
    player.RunFrames(4);
    auto calls = AndroidHost::Get().SdkCalls();
    bool sawParam = false;
    // The first argument is the API name and the second the parameters as text. The size is tested
    // first because calls with fewer arguments may be in the list.
    for (const auto& c : calls)
        if (c.args.size() == 2 && c.args[0] == "TarnAssiSupportFunc")
            sawParam = ZephSDK::ZephParam(c.args[1]).get("Tarn_api_assi_funcs") == "2003";
    EXPECT_TRUE(sawParam);
    ASSERT_EQ(got.size(), 3u);
    std::vector<std::int32_t> codes;
    for (const auto& g : got) codes.push_back(g.code);
    // Sorted so that the check depends on the codes alone and not on the order in which the three
    // answers arrive.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::int32_t>{1, 1, 5}));  // init 1, -1 -> 1, 5 unchanged
}
