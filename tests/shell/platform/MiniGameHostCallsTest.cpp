// The scripts' mini-game host calls: host answers and failures in, one callback per call, host calls,
// files and log lines out; short sounds and the keyboard-driven text input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/lua/LuaEnv.h"
#include "engine/ui/InputField.h"
#include "hosts/wechat/WeChatHost.h"
#include "shell/common/GameDefine.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/platform/InputsWX.h"
#include "shell/platform/MiniGameHostCalls.h"
#include "shell/platform/WXAudioUtil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using vorn::hosts::WeChatHost;

// A test loads a scenario with the host's answers, runs a Lua chunk and steps some frames. It then
// checks three outlets: values the script passed to keep, log lines, and the calls the host
// recorded. Host, audio state and data path are static, so SetUp and TearDown put them back around
// each test.
class HostCalls : public ::testing::Test {
protected:
    fs::path data = fs::temp_directory_path() / ("wechat-lua-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Player> player;
    std::unique_ptr<engine::LuaEnv> lua;
    std::vector<std::string> logs;
    // Declared after logs, so it is destroyed first and its lambda cannot write to a vector that
    // is already gone. The log type is dropped, so logs mixes all levels.
    engine::LogSubscription sub = engine::Debug::Subscribe(
        [this](const std::string& c, const std::string&, engine::LogType) { logs.push_back(c); });

    void SetUp() override {
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Application::facts().persistentDataPath = data.string();
        host().Reset();
        host().Install();
        GameDefine::isShowLog = true;  // the success line is a debug line
        player = std::make_unique<engine::Player>(engine::PlayerOptions{.virtualClock = true});
        lua = std::make_unique<engine::LuaEnv>();
        BindLuaApi(*lua);
        // keep appends its argument to got and serves as the callback in the tests. It looks up
        // the global got when called, so a chunk can start afresh with got = {}. A nil argument
        // would append nothing.
        ASSERT_TRUE(lua->DoString("got = {}; function keep(v) got[#got + 1] = v end"));
    }
    void TearDown() override {
        lua.reset();
        player.reset();
        WXAudioUtil::ResetState();
        host().Reset();
        // A test may have installed no host at all, so the default one is put back for whatever
        // runs next.
        host().Install();
        fs::remove_all(data);
    }
    WeChatHost& host() { return WeChatHost::Get(); }
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    void Scenario(const std::string& text) {
        std::string error;
        ASSERT_TRUE(host().LoadScenarioText(text, error)) << error;
    }
    // The frames after the chunk let answers that come in a later frame arrive before the caller
    // looks at the results.
    void Run(const std::string& chunk, long long frames = 4) {
        ASSERT_TRUE(lua->DoString(chunk)) << chunk;
        player->RunFrames(frames);
    }
    // Joins the kept values with commas, so two callbacks would show as "15.0,15.0". The text
    // travels through the global gotText because DoString returns only success or failure.
    std::string Got() {
        lua->DoString("local t = {} for i, v in ipairs(got) do t[i] = tostring(v) end gotText = table.concat(t, ',')");
        return lua->GetGlobal<std::string>("gotText").value_or("");
    }
    bool Logged(const std::string& needle) const {
        for (const auto& l : logs)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
};

// One question to the host: the scenario sets its answer, call names the script function, and got
// is the text expected from Got(). Refusal and a missing host both have to end in one callback
// with -1.
struct AskCase {
    const char* name;
    std::string scenario;
    bool hostInstalled;
    std::string call;
    std::string got;
};

TEST_F(HostCalls, BatteryAndBrightnessAnswerTheirCallbackOnceAlsoOnFailure) {
    const std::vector<AskCase> cases = {
        {"battery", R"({"answers": {"getBatteryInfo": {"value": {"level": 15}}}})", true, "GetBatteryInfo", "15.0"},
        {"battery refused", R"({"answers": {"getBatteryInfo": {"fail": "no battery"}}})", true, "GetBatteryInfo", "-1.0"},
        {"no host battery", "{}", false, "GetBatteryInfo", "-1.0"},
        {"brightness refused", R"({"answers": {"getScreenBrightness": {"fail": "denied"}}})", true, "GetScreenBrightness",
         "-1.0"},
        {"no host brightness", "{}", false, "GetScreenBrightness", "-1.0"},
    };
    for (const AskCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left in the shared host; the right host, or none, is then
        // installed before the call.
        host().Reset();
        if (c.hostInstalled) host().Install();
        else engine::MiniGameHost::Install(nullptr);
        Scenario(c.scenario);
        Run("got = {}; LuaCallCSharpUtil." + c.call + "(keep)", 10);
        EXPECT_EQ(Got(), c.got);
    }
}

struct FileCase {
    std::string path;
    bool written;
};

TEST_F(HostCalls, ScriptFilesAreWrittenOnlyBelowTheUserFolder) {
    const std::vector<FileCase> cases = {
        {"a.txt", true},       {"wxfile://usr/b.txt", true}, {"../a.txt", false},        {"/etc/passwd", false},
        {"wxfile://tmp/c", false}, {"d/../../e", false},       {"wxfile://usr/../f", false}, {"", false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.path);
        // Needed for the empty path above all: its search text is the bare success prefix, which
        // would match the line of any earlier write.
        logs.clear();
        // The host's call list grows over the whole loop, so only the difference belongs to this
        // case.
        const std::size_t before = host().CallsOf("writeFile").size();
        Run("LuaCallCSharpUtil.WriteFileAsync('" + c.path + "', 'hello')");
        EXPECT_EQ(host().CallsOf("writeFile").size() - before, c.written ? 1u : 0u);
        EXPECT_EQ(Logged("成功写入" + c.path), c.written);
    }
    std::ifstream in(data / "wechat" / "usr" / "b.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "hello");
    EXPECT_FALSE(fs::exists(data / "a.txt"));
}

TEST_F(HostCalls, AHostWriteFailureIsLoggedAsAnError) {
    Scenario(R"({"answers": {"writeFile": {"fail": "the maximum size of the file storage limit is exceeded"}}})");
    Run("LuaCallCSharpUtil.WriteFileAsync('big.bin', 'x')");
    // The host puts "writeFile:fail " in front of the scenario's text, and that combined message
    // has to reach the log.
    EXPECT_TRUE(Logged("writeFile:fail the maximum size of the file storage limit is exceeded"));
    EXPECT_FALSE(Logged("成功写入"));
}

TEST_F(HostCalls, SystemInfoClipboardBrightnessAndCacheGoToTheHost) {
    Scenario(R"({"system": {"model": "iPhone 15", "pixelRatio": 3}})");
    Run("local i = LuaCallCSharpUtil.GetSystemInfo(); keep(i.model); keep(i.pixelRatio)"
        "; LuaCallCSharpUtil.SetClipboardData('code-42'); LuaCallCSharpUtil.SetScreenBrightness(0.5)"
        "; LuaCallCSharpUtil.CleanAllFileCache()");
    // The scenario's whole number 3 reaches the script as a float, so tostring gives "3.0".
    EXPECT_EQ(Got(), "iPhone 15,3.0");
    ASSERT_EQ(host().CallsOf("setClipboardData").size(), 1u);
    EXPECT_EQ(host().CallsOf("setClipboardData")[0].args["data"], "code-42");
    EXPECT_EQ(host().CallsOf("setScreenBrightness")[0].args["value"], 0.5);
    EXPECT_EQ(host().CallsOf("cleanAllFileCache").size(), 1u);
}

TEST_F(HostCalls, ShortSoundsKeepOneContextEachAndStopTheOthers) {
    Run("WXAudioUtil.PreloadAudios({'a.mp3', 'b.mp3'}); WXAudioUtil.PreloadAudios({'a.mp3'})"
        "; WXAudioUtil.StopOthersAndPlay('b.mp3', 0.5, false); keep(WXAudioUtil.Play('c.mp3', 1, true, false))");
    // One context each for a, b and c. The second preload of a.mp3 finds the existing one and
    // creates nothing.
    EXPECT_EQ(host().CallsOf("createInnerAudioContext").size(), 3u);
    const auto stops = host().CallsOf("audio.stop");
    // Only a.mp3 is stopped: b.mp3 is the sound being started, and c.mp3 gets its context after
    // that call.
    ASSERT_EQ(stops.size(), 1u);
    const auto a = WXAudioUtil::state().shortSounds.at("a.mp3");
    EXPECT_EQ(stops[0].args["id"], a);
    const auto plays = host().CallsOf("audio.play");
    ASSERT_EQ(plays.size(), 1u);  // the own context was not told to play
    EXPECT_EQ(plays[0].args["id"], WXAudioUtil::state().shortSounds.at("b.mp3"));
    // Stopping a name that has no context must not raise a script error, which would fail the
    // ASSERT in Run.
    Run("WXAudioUtil.Destroy('a.mp3'); WXAudioUtil.Stop('nothing.mp3')");
    EXPECT_EQ(host().CallsOf("audio.destroy").size(), 1u);
    EXPECT_FALSE(WXAudioUtil::state().shortSounds.contains("a.mp3"));
}

TEST_F(HostCalls, TheKeyboardFillsTheInputOnlyWhileItAcceptsInput) {
    auto* go = engine::GameObject::Create("name");
    auto* field = go->AddComponent<engine::InputField>();
    // The limit cuts only the field: "hello world" is stored as "hello", while both callbacks
    // receive the full text.
    field->characterLimit = 5;
    auto* inputs = go->AddComponent<InputsWX>();
    std::vector<std::string> seen;
    inputs->onValueChanged = [&](const std::string& v) { seen.push_back("v:" + v); };
    inputs->onConfirm = [&](const std::string& v) { seen.push_back("c:" + v); };
    inputs->OnValueChanged("hello world");
    inputs->OnConfirm("hello world");
    // From here on the text must neither change the field nor reach a callback, so seen stays at
    // its two entries.
    field->interactable(false);
    inputs->OnValueChanged("ignored");
    inputs->OnComplete("ignored");
    EXPECT_EQ(field->text(), "hello");
    EXPECT_EQ(seen, (std::vector<std::string>{"v:hello world", "c:hello world"}));
}

}  // namespace
}  // namespace vorn
