// The two telemetry queues without a network: caps, the new-device marker, de-duplication and the
// engine-log budgets.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/io/WWWForm.h"
#include "engine/log/Debug.h"
#include "shell/common/MsgType.h"
#include "shell/telemetry/AppPerMonitoring.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/telemetry/RecordMsg.h"
#include "shell/common/RecordType.h"

namespace {

namespace fs = std::filesystem;
using vorn::FirstRecordMsg;
using vorn::RecordMsg;
using vorn::RecordType;

// Both queues are static, so tests share them, along with the preference store and the settings.
// SetUp brings all of these to a known start before each test, which keeps the results independent
// of test order. Tests then call Record, Error or the engine log and read msgCacheList directly;
// one also runs Update to drain the queue.
class RecordQueuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs in parallel processes out of each other's directory.
        dir_ = fs::temp_directory_path() / ("vorn-queues-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        // A fatal failure here makes gtest skip the test body, so no test runs without an open
        // store.
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir_));
        engine::Settings::ResetToDefaults();
        FirstRecordMsg::ResetState();
        RecordMsg::ResetState();
    }
    void TearDown() override {
        // Closed before the directory is deleted, so the store is not left open over missing
        // files.
        engine::PlayerPrefs::Close();
        fs::remove_all(dir_);
    }
    // Counts what is still queued under one code; a dropped record does not show here.
    static int Count(int code) {
        int n = 0;
        for (const auto& r : RecordMsg::msgCacheList) n += r.msgType == code ? 1 : 0;
        return n;
    }
    fs::path dir_;
};

// ResetState followed by Init stands for a restart. The static state goes, but the tag in
// PlayerPrefs stays, and it is how the second Init knows the device.
TEST_F(RecordQueuesTest, NewDeviceMarkerGatesRecordButNotError) {
    FirstRecordMsg::Init();
    EXPECT_TRUE(FirstRecordMsg::IsNewDevice);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NewDeviceTag"), 1);
    FirstRecordMsg::Record(vorn::MsgType::EnterGameLog, "first start");
    EXPECT_EQ(FirstRecordMsg::msgCacheList.size(), 1u);
    // Second start of the same device.
    FirstRecordMsg::ResetState();
    FirstRecordMsg::Init();
    EXPECT_FALSE(FirstRecordMsg::IsNewDevice);
    FirstRecordMsg::Record(vorn::MsgType::EnterGameLog, "dropped");
    FirstRecordMsg::Error("", vorn::MsgType::EnterGameLog);  // empty: dropped
    FirstRecordMsg::Error("kept", vorn::MsgType::LoadLocalFileFail);
    // One record is left of three calls, and the "first start" record is gone too, since
    // ResetState emptied the queue.
    ASSERT_EQ(FirstRecordMsg::msgCacheList.size(), 1u);
    EXPECT_EQ(FirstRecordMsg::msgCacheList.front().msg, "kept");
    EXPECT_EQ(FirstRecordMsg::device, "android");
    EXPECT_EQ(FirstRecordMsg::Nm, "WIFI");
    EXPECT_TRUE(FirstRecordMsg::Record_Url.empty());  // no collection address configured
    engine::Settings::Current().Set("telemetry.apm_base_url", std::string("https://apm.vorn.test:8443"));
    // The address is read during Init, so a changed setting takes effect only after another call.
    FirstRecordMsg::Init();
    EXPECT_EQ(FirstRecordMsg::Record_Url, "https://apm.vorn.test:8443/api/apm/0a1b2c3d4e5f60718");
}

// The cap keeps the oldest records: with 101 sent, number 100 is refused and number 99 stays last.
// Each text is different because RecordMsg would otherwise drop repeats before the cap is reached.
TEST_F(RecordQueuesTest, AFullQueueDropsThe101stRecord) {
    for (int i = 0; i < 101; ++i) FirstRecordMsg::Error("boot " + std::to_string(i), vorn::MsgType::EnterGameLog);
    for (int i = 0; i < 101; ++i) RecordMsg::Error(RecordType::EnterGameLog, "game " + std::to_string(i));
    ASSERT_EQ(FirstRecordMsg::msgCacheList.size(), 100u);
    EXPECT_EQ(FirstRecordMsg::msgCacheList.back().msg, "boot 99");
    ASSERT_EQ(RecordMsg::msgCacheList.size(), 100u);
    EXPECT_EQ(RecordMsg::msgCacheList.back().msg, "game 99");
}

TEST_F(RecordQueuesTest, DuplicatesAreReportedOnceUnlessRepeated) {
    RecordMsg::Error(RecordType::DownNetResFail, "x Post error: 500");
    RecordMsg::Error(RecordType::DownNetResFail, "x Post error: 500");
    RecordMsg::Error(RecordType::CrcError, "x Post error: 500");  // the text alone decides
    // The last argument lets a text through even though it was already reported.
    RecordMsg::Error(RecordType::DownNetResFail, "x Post error: 500", true);
    RecordMsg::Exception(RecordType::SystemException, "at A()", "boom");
    // Five calls leave three records: the first error, the forced repeat and the exception.
    EXPECT_EQ(RecordMsg::msgCacheList.size(), 3u);
    EXPECT_EQ(RecordMsg::msgCacheList.back().msg, "Message:boom Stack:at A()");
}

TEST_F(RecordQueuesTest, EngineLogBudgetsAndTheIgnoredException) {
    RecordMsg::Init();
    for (int i = 0; i < 21; ++i) engine::Debug::LogError("same failure");
    EXPECT_EQ(Count(RecordType::SystemError), 1);  // one text, reported once
    // Starts over with an empty queue and full budgets, so the counts below owe nothing to the
    // repeated text above.
    RecordMsg::ResetState();
    RecordMsg::Init();
    for (int i = 0; i < 21; ++i) engine::Debug::LogError("failure " + std::to_string(i));
    for (int i = 0; i < 8; ++i) engine::Debug::LogAssertion("assert " + std::to_string(i));
    for (int i = 0; i < 30; ++i) engine::Debug::LogWarning("warn " + std::to_string(i));
    engine::Debug::Log("plain");
    engine::Debug::LogException(std::runtime_error("Destination array was not long enough. Check destIndex"));
    // With the ignored one, 26 exceptions are logged for 20 places.
    for (int i = 0; i < 25; ++i) engine::Debug::LogException(std::runtime_error("ex " + std::to_string(i)));
    EXPECT_EQ(Count(RecordType::SystemError), 20);
    EXPECT_EQ(Count(RecordType::SystemAssert), 5);
    EXPECT_EQ(Count(RecordType::SystemException), 20);
    // 20 errors, 5 assertions and 20 exceptions; warnings and plain logs add nothing. The sum is
    // well below the cap of 100, so the budgets alone set it.
    EXPECT_EQ(RecordMsg::msgCacheList.size(), 45u);
    bool sawIgnored = false;
    // The count of 20 would be the same if the ignored exception had taken a place, so its text is
    // searched for.
    for (const auto& r : RecordMsg::msgCacheList) sawIgnored |= r.msg.find("Destination array") != std::string::npos;
    EXPECT_FALSE(sawIgnored);
    // rfind from position 0 tests for a prefix; the stack text after it is left open.
    EXPECT_EQ(RecordMsg::msgCacheList.front().msg.rfind("Type:Error Cond:failure 0 Stack:", 0), 0u);
    // A flood after the budgets are spent adds nothing.
    for (int i = 0; i < 10000; ++i) engine::Debug::LogError("flood " + std::to_string(i));
    // Every flood text is new, so it is the spent budget that stops them and not the duplicate
    // check.
    EXPECT_EQ(RecordMsg::msgCacheList.size(), 45u);
}

TEST_F(RecordQueuesTest, ARecordThatCannotBeSentIsDroppedAndTheQueueGoesOn) {
    // A collection address but no resource manager to post through: every send fails.
    RecordMsg::initialized = true;
    RecordMsg::Record_Url = "https://apm.vorn.test/api/apm/key";
    RecordMsg::Error(RecordType::SystemException, "one", false);
    RecordMsg::Error(RecordType::SystemException, "two", false);
    std::vector<std::string> errors;
    // The callback writes to errors by reference; errors is declared first and so outlives hook.
    auto hook = engine::Debug::Subscribe([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(text);
    });
    RecordMsg::Update();
    RecordMsg::Update();
    EXPECT_TRUE(RecordMsg::msgCacheList.empty());
    // A failed send has to clear this flag as well, or the queue would still look busy.
    EXPECT_FALSE(RecordMsg::isSending);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("telemetry: a record was dropped"), std::string::npos);
}

TEST_F(RecordQueuesTest, TheFormHasItsFifteenFieldsInOrder) {
    auto& apm = vorn::AppPerMonitoring::Inst();
    apm.server_id = 3;
    apm.uid = "u";
    apm.log_time = 1700000000;
    apm.code = 1001;
    apm.code_msg = "msg";
    // Inst hands out a shared object, so a value set elsewhere could still be in it.
    apm.geo.clear();
    const engine::WWWForm form = apm.BuildForm();
    const char* names[] = {"server_id", "uid", "log_time", "code", "code_msg", "did", "device", "device_name",
                           "game_version", "os", "os_version", "Mno", "Nm", "channel", "geo"};
    // Fatal on a mismatch, because the indexing below would run past the end of a shorter form.
    ASSERT_EQ(form.fields().size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(form.fields()[i].name, names[i]);
    EXPECT_EQ(std::string(form.fields()[2].value.begin(), form.fields()[2].value.end()), "1700000000");
    // An empty geo is still sent as a field, which keeps the count at fifteen.
    EXPECT_TRUE(form.fields()[14].value.empty());
}

}  // namespace
