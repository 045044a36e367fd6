// The mini-game host stand-in: answers after their frames, scenario choices and events, storage that
// survives a restart, files kept below the user folder, login and payment over HTTPS, the login's time
// limit, shares from the menu, the call record.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "hosts/wechat/WeChatHost.h"
#include "support/DevServerProcess.h"

using vorn::hosts::WeChatHost;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty data folder, a freshly reset host and a Player on the virtual clock, so
// that frame counts decide when answers arrive. The host, the application facts and the settings
// are shared by the whole process, which is why TearDown puts them back.
class WeChatStandIn : public ::testing::Test {
protected:
    fs::path data = fs::temp_directory_path() / ("wechat-host-" + std::to_string(::getpid()));
    std::string savedData;
    std::unique_ptr<engine::Player> player;

    void SetUp() override {
        fs::remove_all(data);
        fs::create_directories(data);
        // Kept for TearDown, since the path is a process-wide value that later tests would
        // otherwise inherit.
        savedData = engine::Application::facts().persistentDataPath;
        engine::Application::facts().persistentDataPath = data.string();
        // Reset comes after the new path is in place, because it stands for a start of the host on
        // the current data directory.
        WeChatHost::Get().Reset();
        player = std::make_unique<engine::Player>(engine::PlayerOptions{.virtualClock = true});
    }
    void TearDown() override {
        player.reset();
        WeChatHost::Get().Reset();
        server.reset();
        engine::Application::facts().persistentDataPath = savedData;
        // Undoes the server settings and the platform_url that StartPlatformBackEnd may have set,
        // so the next test does not point at a server that is gone.
        engine::Settings::ResetToDefaults();
        fs::remove_all(data);
    }
    // A failed ASSERT here returns from this helper alone: the test is marked as failed but its
    // body goes on.
    void Scenario(const std::string& text) {
        std::string error;
        ASSERT_TRUE(WeChatHost::Get().LoadScenarioText(text, error)) << error;
    }
    WeChatHost& host() { return WeChatHost::Get(); }

    // vorn-devserver as the platform's back end, for login codes and payments.
    std::unique_ptr<vorn::test::DevServerProcess> server;
    // Called inside ASSERT_NO_FATAL_FAILURE, because a failed ASSERT in here would not end the
    // calling test by itself. The extra host name must match the one in the URL below, as requests
    // are sent to that name.
    void StartPlatformBackEnd() {
        vorn::test::DevServerConfig config;
        config.extraHostNames = {"platform.vorn.test"};
        server = std::make_unique<vorn::test::DevServerProcess>(config);
        ASSERT_TRUE(server->running()) << server->startError();
        server->ApplySettings(true);
        engine::Settings::Current().Set("minigame.platform_url", server->HttpsUrl("platform.vorn.test"));
    }
};

TEST_F(WeChatStandIn, IsTheProcessHostAndAnswersAfterTheScenarioDelay) {
    EXPECT_EQ(engine::MiniGameHost::Current(), &host());
    // A delay counts the frames after the next one, so with 3 the answer comes on the fourth
    // frame: nothing after RunFrames(3), the result after one more. The value gives only confirm,
    // and the host is expected to derive cancel from it.
    Scenario(R"({"answers": {"showModal": {"delay": 3, "value": {"confirm": false}}}})");
    std::optional<engine::HostModalResult> modal;
    host().ShowModal({.title = "t", .content = "c"}, [&](const engine::HostResult& r, const engine::HostModalResult& m) {
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.errMsg, "showModal:ok");
        modal = m;
    });
    player->RunFrames(3);
    EXPECT_FALSE(modal);
    player->RunFrames(1);
    ASSERT_TRUE(modal);
    EXPECT_TRUE(modal->cancel);
    ASSERT_EQ(host().CallsOf("showModal").size(), 1u);
    EXPECT_EQ(host().CallsOf("showModal")[0].args["title"], "t");
}

TEST_F(WeChatStandIn, EventsArriveOnTheirFrames) {
    Scenario(R"({"events": [{"frame": 2, "event": "hide"},
                            {"frame": 4, "event": "show", "data": {"query": {"from": "share"}}},
                            {"frame": 4, "event": "network", "data": {"isConnected": false}}]})");
    std::vector<std::string> seen;
    host().OnHide([&] { seen.push_back("hide@" + std::to_string(host().frame())); });
    host().OnShow([&](const engine::HostLaunchOptions& o) { seen.push_back("show:" + o.query.at("from")); });
    const auto id = host().OnNetworkStatusChange([&](const engine::HostNetworkStatus& n) {
        seen.push_back(std::string("net:") + (n.isConnected ? "up" : "down") + ":" + n.networkType);
    });
    player->RunFrames(5);
    // The two events of frame 4 arrive in the order the scenario lists them. The network event
    // gives no type, and being disconnected is reported as "none".
    EXPECT_EQ(seen, (std::vector<std::string>{"hide@2", "show:share", "net:down:none"}));
    host().Off(id);
    EXPECT_EQ(host().CallsOf("off").size(), 1u);
}

// The scenario's user types showKeyboard's "typed" text: a character a frame (code points, after the
// default text) from the frame after the answer, then the confirm key; a hidden keyboard takes no more.
TEST_F(WeChatStandIn, TheScenarioUserTypesIntoTheShownKeyboard) {
    // With a delay of 1 the keyboard is answered on frame 2, so the first character comes on frame
    // 3 and the confirm key on frame 6. The middle character takes several bytes in UTF-8, which
    // would show up if the text were split by bytes.
    Scenario(R"({"answers": {"showKeyboard": {"delay": 1, "value": {"typed": "a中b"}}}})");
    std::vector<std::string> seen;
    auto note = [&](const char* what) {
        return [&seen, this, what](const std::string& v) { seen.push_back(std::to_string(host().frame()) + what + v); };
    };
    // The handlers stay registered for both rounds below; each note starts with the frame it
    // arrived on, so the order and the timing are checked together.
    host().OnKeyboardInput(note(" input "));
    host().OnKeyboardConfirm(note(" confirm "));
    host().OnKeyboardComplete(note(" complete "));
    host().ShowKeyboard({.defaultValue = "x"}, nullptr);
    player->RunFrames(8);
    EXPECT_EQ(seen, (std::vector<std::string>{"3 input xa", "4 input xa中", "5 input xa中b", "6 confirm xa中b"}));

    seen.clear();
    // Shown at frame 8, so answered on frame 10 and typing from frame 11, now without a default
    // text in front.
    host().ShowKeyboard({}, nullptr);
    player->RunFrames(3);  // answered, then "a"
    // Called at frame 11 and answered on frame 13. Typing goes on until then, so "b" still
    // arrives, followed by complete on the same frame; the confirm key would have been due on
    // frame 14.
    host().HideKeyboard(nullptr);  // goes when answered, two frames on: no confirm after that
    player->RunFrames(8);
    EXPECT_EQ(seen, (std::vector<std::string>{"11 input a", "12 input a中", "13 input a中b", "13 complete a中b"}));
}

TEST_F(WeChatStandIn, StorageSurvivesARestartAndKeepsItsLimits) {
    bool done = false;
    host().SetStorage("k", "v", [&](const engine::HostResult& r) { done = r.ok; });
    // Without a scenario the delay is 1, so an answer needs two frames. The same count is used for
    // the other default answers in these tests.
    player->RunFrames(2);
    ASSERT_TRUE(done);
    EXPECT_FALSE(host().SetStorageSync("big", std::string(1024 * 1024, 'x')));
    host().Reset();  // a new start of the host on the same data directory
    // value_or turns a missing key into an ordinary mismatch instead of an access to an empty
    // optional.
    EXPECT_EQ(host().GetStorageSync("k").value_or(""), "v");
    std::optional<engine::HostResult> missing;
    host().GetStorage("absent", [&](const engine::HostResult& r, const std::string&) { missing = r; });
    player->RunFrames(2);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->ok);
    EXPECT_EQ(missing->errMsg, "getStorage:fail data not found");
}

TEST_F(WeChatStandIn, FilesStayBelowTheUserFolder) {
    std::vector<std::string> answers;
    auto note = [&](const engine::HostResult& r) { answers.push_back(r.errMsg); };
    host().WriteFile("wxfile://usr/save.json", "{}", note);
    // Taken literally, this path leads from wechat/usr up to wechat/escape.txt, which is where the
    // last check looks for a stray file.
    host().WriteFile("wxfile://usr/../escape.txt", "x", note);
    host().WriteFile("/etc/passwd", "x", note);
    player->RunFrames(2);
    // Refusals are answered through the callback like successes, in the order of the calls, so the
    // indexes below match the three writes.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], "writeFile:ok");
    EXPECT_TRUE(answers[1].starts_with("writeFile:fail permission denied"));
    EXPECT_TRUE(answers[2].starts_with("writeFile:fail permission denied"));
    EXPECT_TRUE(fs::exists(data / "wechat" / "usr" / "save.json"));
    EXPECT_FALSE(fs::exists(data / "wechat" / "escape.txt"));
}

TEST_F(WeChatStandIn, LoginAndPaymentGoToThePlatformBackEndAndACancelledPaymentDoesNot) {
    ASSERT_NO_FATAL_FAILURE(StartPlatformBackEnd());

    std::string code;
    bool paid = false;
    host().Login({.timeoutMs = 5000}, [&](const engine::HostResult& r, const engine::HostLoginResult& l) {
        EXPECT_TRUE(r.ok) << r.errMsg;
        code = l.code;
    });
    host().RequestMidasPayment({.offerId = "1450000001", .buyQuantity = 60}, [&](const engine::HostResult& r) { paid = r.ok; });
    // The server answers in real time while the virtual clock runs through frames as fast as it
    // can, so the limit on frames has to be very large.
    player->RunUntil([&] { return !code.empty() && paid; }, 50'000'000);
    EXPECT_EQ(code.size(), 32u);
    EXPECT_TRUE(paid);

    Scenario(R"({"answers": {"requestMidasPayment": {"fail": "cancel", "errCode": 1}}})");
    std::optional<engine::HostResult> cancelled;
    // Counted after the login and the first payment have been answered, so an equal count at the
    // end shows that the cancelled payment sent nothing.
    const auto before = server->Requests().size();
    host().RequestMidasPayment({.offerId = "1450000001", .buyQuantity = 60}, [&](const engine::HostResult& r) { cancelled = r; });
    player->RunFrames(2);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(cancelled->ok);
    EXPECT_EQ(cancelled->errMsg, "requestMidasPayment:fail cancel");
    EXPECT_EQ(cancelled->errCode, 1);
    EXPECT_EQ(server->Requests().size(), before);
}

// A login the stand-in holds longer than its limit fails once, on the Player's clock (virtual here); the
// late answer is dropped.
TEST_F(WeChatStandIn, ALoginOverItsTimeLimitFailsOnceAndTheLateAnswerIsDropped) {
    struct Case {
        int delay;  // frames after the next one, at 60 a second
        int timeoutMs;
        const char* errMsg;
        double after;  // seconds from the call to the answer
    };
    // In the first case the answer is due after 601 / 60, about 10 s, so the 5 s limit comes
    // first. In the second it is due after 201 / 60 = 3.35 s and beats the limit. In the third a
    // limit of 0 means none, and the answer arrives at its full delay.
    for (const Case c : {Case{600, 5000, "login:fail timeout", 5.0}, Case{200, 5000, "login:fail system error", 201 / 60.0},
                         Case{600, 0, "login:fail system error", 601 / 60.0}}) {
        // Each case starts with a reset host and a new Player, so the call record's first login is
        // the one made in this pass and no answer is left over from the case before.
        host().Reset();
        player.reset();
        player = std::make_unique<engine::Player>(engine::PlayerOptions{.virtualClock = true});
        Scenario(R"({"answers": {"login": {"delay": )" + std::to_string(c.delay) + R"(, "fail": "system error"}}})");
        const double start = engine::Time::realtimeSinceStartupAsDouble();
        std::vector<std::pair<std::string, double>> answers;
        host().Login({.timeoutMs = c.timeoutMs}, [&](const engine::HostResult& r, const engine::HostLoginResult& l) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(l.code.empty());
            answers.emplace_back(r.errMsg, engine::Time::realtimeSinceStartupAsDouble() - start);
        });
        // 800 frames are about 13.3 s, past the latest answer at frame 601. A late answer after
        // the time-out would therefore be caught as a second entry, and while the locals the
        // callback refers to still exist.
        player->RunFrames(800);
        ASSERT_EQ(answers.size(), 1u) << c.delay << " " << c.timeoutMs;
        EXPECT_EQ(answers[0].first, c.errMsg);
        EXPECT_NEAR(answers[0].second, c.after, 1e-6) << c.errMsg;
        EXPECT_EQ(host().CallsOf("login")[0].args.value("timeout", 0), c.timeoutMs);
    }
}

// The menu's share, timeline and copied link each ask the latest provider of their kind.
TEST_F(WeChatStandIn, MenuSharesAskTheLatestProviderOfTheirKind) {
    Scenario(R"({"events": [{"frame": 1, "event": "share_menu", "data": {"menu": "copyUrl"}},
                            {"frame": 2, "event": "share_menu", "data": {"menu": "shareTimeline"}},
                            {"frame": 3, "event": "share_menu", "data": {"menu": "copyUrl"}}]})");
    auto giving = [](const char* query) {
        // The provider calls give at once. It captures only the pointer to the query, which holds
        // because the callers pass string literals.
        return [query](engine::HostShareGive give) { give({.title = "t", .query = query}); };
    };
    host().OnCopyUrl(giving("old=1"));
    const auto latest = host().OnCopyUrl(giving("a=1&b=2"));
    host().OnShareTimeline(giving("tl=1"));
    player->RunFrames(2);
    // Removed between frames 2 and 3, so the copyUrl event on frame 3 has to fall back to the
    // provider registered before it.
    host().Off(latest);
    player->RunFrames(1);
    std::vector<std::string> seen;
    for (const auto& c : host().CallsOf("shareFromMenu"))
        seen.push_back(c.args.value("menu", std::string()) + " " + c.args.value("query", std::string()));
    EXPECT_EQ(seen, (std::vector<std::string>{"copyUrl a=1&b=2", "shareTimeline tl=1", "copyUrl old=1"}));
}

// A login that went to the back end has the limit as that request's own network time-out (wall time: on
// the virtual clock the answer takes many frames). The back end here answers after 6 s.
TEST_F(WeChatStandIn, ALoginWhoseBackEndIsLateFailsWithTheTimeOut) {
    ASSERT_NO_FATAL_FAILURE(StartPlatformBackEnd());
    // The server holds the answer for 6 s against a limit of 5 s, so the request's own time-out
    // has to come first. No scenario answer is set for login here, which is what sends it to the
    // back end.
    ASSERT_TRUE(server->AddRules({{"path", "/wxa/login"}, {"delay_ms", 6000}}));
    std::vector<std::string> answers;
    host().Login({.timeoutMs = 5000}, [&](const engine::HostResult& r, const engine::HostLoginResult&) {
        answers.push_back(r.errMsg);
    });
    player->RunUntil([&] { return !answers.empty(); }, 50'000'000);
    EXPECT_EQ(answers, std::vector<std::string>{"login:fail timeout"});
}

TEST_F(WeChatStandIn, AMalformedScenarioChangesNothing) {
    std::string error;
    // A misspelt field is refused by name instead of being ignored, since an ignored one would
    // leave the test author with the default delay and no hint why.
    EXPECT_FALSE(host().LoadScenarioText(R"({"answers": {"login": {"dely": 3}}})", error));
    EXPECT_EQ(error, "unknown field login.dely");
    EXPECT_FALSE(host().LoadScenarioText(R"({"events": [{"frame": 0, "event": "hide"}]})", error));
    EXPECT_FALSE(host().LoadScenarioText("not json", error));
    // The delay is still the default of 1, so the refused text left no trace in the login entry.
    EXPECT_EQ(host().scenarioFor("login").delay, 1);
}

}  // namespace
