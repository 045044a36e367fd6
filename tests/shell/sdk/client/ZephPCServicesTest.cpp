// The client's small services: timers on the game and real clocks, the main-thread queue, the SDK log
// file, the server-time offset and the text helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/app/Player.h"
#include "shell/sdk/client/ZephPCGlobalBehaviour.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCDeviceUtil.h"
#include "shell/sdk/client/ZephPCState.h"
#include "shell/sdk/client/ZephPCTimeManager.h"
#include "shell/sdk/client/ZephPCUtil.h"
#include "shell/sdk/client/ZephOrderManager.h"
#include "MiniGameTestClient.h"

namespace ZephSDK {
namespace {

namespace fs = std::filesystem;

// Fixture for services that keep process-wide state, which is why it is reset on both sides of a
// test. Frames advance a virtual clock by 0.125 s, so eight frames make one second without
// rounding.
class Services : public ::testing::Test {
protected:
    engine::Player player{engine::PlayerOptions{.virtualClock = true, .virtualStep = 0.125}};
    void SetUp() override { ResetMiniGameClientState(); }
    void TearDown() override { ResetMiniGameClientState(); }
    // Builds the arguments as the SDK takes them: numbers and booleans are passed as text.
    ZephParam Timer(const std::string& name, const std::string& interval, bool stopOnPause) {
        ZephParam p;
        p.put("name", name);
        p.put("interval", interval);
        p.put("isStopOnPause", stopOnPause ? std::string("true") : std::string("false"));
        return p;
    }
};

TEST_F(Services, TimersFireOnTheirClockNoFasterThanAThirdOfASecondAndCount) {
    std::vector<test::Got> fast, game, real;
    auto& behaviour = ZephPCGlobalBehaviour::Instance();
    ZephParam f = Timer("fast", "0.1", false), g = Timer("game", "1", true), r = Timer("real", "1", false);
    behaviour.AddTimerListener(&f, test::Recorder(fast));
    behaviour.AddTimerListener(&g, test::Recorder(game));
    behaviour.AddTimerListener(&r, test::Recorder(real));
    // The name identifies a timer, so adding it twice is refused. The first "fast" timer stays in
    // place and does the counting below.
    EXPECT_THROW(behaviour.AddTimerListener(&f, test::Recorder(fast)), std::invalid_argument);
    player.RunFrames(16);  // 2 s in steps of 0.125 s (exact in binary)
    // "fast" counts as 0.3 s: it fires every third frame (more than 0.3 s since the last firing).
    ASSERT_EQ(fast.size(), 5u);
    EXPECT_EQ(fast[0].data, "{\"count\":\"1\"}");
    EXPECT_EQ(fast[4].data, "{\"count\":\"5\"}");
    // A timer needs more than its interval to pass. At frame 8 exactly 1 s has gone by, so it
    // fires at frame 9 (1.125 s); a second firing would need more than 2.125 s, and the run stops
    // at 2 s.
    EXPECT_EQ(game.size(), 1u);
    EXPECT_EQ(real.size(), 1u);

    // A pause of 3.75 s: the real-time timer fires once on the first frame back; the game-time one goes on
    // from where its clock stopped.
    player.Pause(true);
    player.RunFrames(30);
    EXPECT_EQ(game.size(), 1u);
    EXPECT_GT(real.size(), 1u);
    player.Pause(false);
    player.RunFrames(1);
    // The game clock stood still during the pause, so this frame takes it from 2 s to 2.125 s.
    // That is exactly 1 s after the last firing and not more, so the count stays at 1.
    EXPECT_EQ(game.size(), 1u);
    behaviour.RemoveTimerListenerAll();
    EXPECT_EQ(behaviour.TimerCount(), 0u);
}

TEST_F(Services, ActionsPostedFromAnotherThreadRunOnTheNextFrameAndSoDoTheirFollowers) {
    auto& behaviour = ZephPCGlobalBehaviour::Instance();
    std::vector<std::string> ran;
    std::thread poster([&] { behaviour.RunOnMainThread([&] {
        ran.push_back("first");
        behaviour.RunOnMainThread([&] { ran.push_back("queued while running"); });
    }); });
    // Joining first makes sure the action is queued before the check, so the empty list shows that
    // posting does not run it on the posting thread.
    poster.join();
    EXPECT_TRUE(ran.empty());
    player.RunFrames(1);
    // The follower is queued while the first action runs and is still handled in the same frame,
    // after it.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "queued while running"}));
    bool delayed = false;
    behaviour.RunDelay(0.5f, [&] { delayed = true; });  // four frames of game time
    player.RunFrames(3);
    EXPECT_FALSE(delayed);
    player.RunFrames(1);
    EXPECT_TRUE(delayed);
}

TEST_F(Services, TheLogFileIsNamedByTheLocalDateAndANewDayStartsANewFile) {
    // The process id keeps test runs that go on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("zephpc-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto& s = ZephPCLog::state();
    s.baseDir = dir.string();
    ZephPCLog::LogAlways("without the switch file");
    EXPECT_FALSE(s.IsWriteLog);
    EXPECT_FALSE(fs::exists(dir / "zephpclog"));

    // The first half ended with writing switched off. The reset lets the log look for the switch
    // file anew, and the base directory is set again after it.
    ZephPCLog::ResetState();
    ZephPCLog::state().baseDir = dir.string();
    fs::create_directories(dir / "zephpclog");
    std::ofstream(dir / "zephpclog" / "zephpc.debug").put('\n');
    std::tm day{};
    day.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December.
    day.tm_mon = 11;
    day.tm_mday = 24;
    day.tm_hour = 23;
    day.tm_min = 59;
    day.tm_sec = 59;
    // With -1, mktime works out daylight saving itself, so the local time stays 23:59:59 in the
    // machine's zone.
    day.tm_isdst = -1;
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&day));
    // The clock reads the variable by reference, so adding 2 s below moves the log from 23:59:59
    // to 00:00:01 on the next day.
    ZephPCLog::state().now = [&when] { return when; };
    ZephPCLog::Log("first line");
    when += std::chrono::seconds(2);
    ZephPCLog::Error("after midnight");
    EXPECT_TRUE(ZephPCLog::state().IsWriteLog);

    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
    };
    const std::string first = read(dir / "zephpclog" / "zephpc_20261224.log");
    const std::string second = read(dir / "zephpclog" / "zephpc_20261225.log");
    EXPECT_EQ(first, "\n========== <START> ==========\n[23:59:59.000] [D] first line\n");
    // The start banner belongs to the session, not the file, so the second day's file begins
    // directly with its line.
    EXPECT_EQ(second, "[00:00:01.000] [E] after midnight\n");
    fs::remove_all(dir);
}

TEST_F(Services, ServerTimeTakesTenOrThirteenDigitsOnly) {
    auto& t = ZephPCTimeManager::Instance();
    // Twelve digits are neither seconds (10) nor milliseconds (13). The next value has the right
    // length but contains a letter, so it is refused too.
    t.SetServerTime(std::string("170000000000"));
    EXPECT_FALSE(t.hasServerTime());
    t.SetServerTime(std::string("17000000x0"));
    EXPECT_FALSE(t.hasServerTime());
    const auto before = ZephPCUtil::GetMilliseconds();
    t.SetServerTime(std::string("1700000000"));
    ASSERT_TRUE(t.hasServerTime());
    const auto server = t.GetServerMilliseconds();
    // Ten digits are taken as seconds and scaled by 1000. The server time then runs on with the
    // local clock, so the time elapsed since "before" is added, with 1 s of tolerance.
    EXPECT_NEAR(static_cast<double>(server), 1700000000000.0 + static_cast<double>(ZephPCUtil::GetMilliseconds() - before), 1000.0);
    const std::string id = ZephOrderManager::CreateOrderId();
    EXPECT_EQ(id.size(), 22u);
    // 1700000000 is 14 November 2023, 22:13:20 UTC, so the id takes its date from the server time
    // set above and not from the machine's clock.
    EXPECT_TRUE(id.starts_with("20231114")) << id;
    EXPECT_TRUE(id.ends_with("3008"));
    t.RecordOpenTime();
    // Recording the open time discards the server time, so it has to be set again afterwards.
    EXPECT_FALSE(t.hasServerTime());
}

TEST_F(Services, TextHelpers) {
    EXPECT_EQ(ZephPCTimeManager::OnlineTimeText(30'000), "30.00s");
    EXPECT_EQ(ZephPCTimeManager::OnlineTimeText(15 * 60'000), "15.00min");
    EXPECT_EQ(ZephPCTimeManager::OnlineTimeText(11 * 3'600'000LL), "11.00hour");
    EXPECT_EQ(ZephPCUtil::SecondsText(1.5), "1.5s");
    EXPECT_EQ(ZephPCUtil::SecondsText(2), "2s");
    EXPECT_EQ(ZephPCUtil::SecondsText(10), "10s");
    EXPECT_EQ(ZephPCUtil::SecondsText(0.05), "0.05s");
    EXPECT_EQ(ZephPCUtil::SecondsText(0), "0s");
    // Two notations give the same list: text split at "|" with the blanks trimmed, and a JSON
    // array.
    EXPECT_EQ(ZephPCUtil::ParseList(std::string(" a | b ")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ZephPCUtil::ParseList(std::string("[\"a\",\"b\"]")), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ZephPCUtil::ParseList(std::string()).empty());
    ZephParam q;
    q.put("a", std::string("1 2"));
    q.put("n", std::nullopt);
    q.put("e", std::string());
    q.put("_result_", std::string("x"));
    // A null value drops its key, while an empty one is kept as "e=". The "_result_" entry is left
    // out, and the space becomes "+".
    EXPECT_EQ(ZephPCUtil::ToUrlQuery(&q), "a=1+2&e=");
    const std::string rid = ZephPCUtil::RandomChars(40, false);
    EXPECT_EQ(rid.find_first_of("j0123456789"), std::string::npos);
    EXPECT_EQ(ZephPCDeviceUtil::GetMacAddr(), "000000000000");
    // The address is the text after the colon that follows the dotted padding; the line after it
    // must not be picked up.
    EXPECT_EQ(ZephPCDeviceUtil::ParseIpConfig("Ethernet adapter:\n   Physical Address. . . . . . . . . : 00-11-22-33-44-55\n"
                                              "   NetBIOS over Tcpip. . . . . . . . : Enabled\n").value_or(""),
              "00-11-22-33-44-55");
}

}  // namespace
}  // namespace ZephSDK
