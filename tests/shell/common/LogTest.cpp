// Log: the level gates and the daily log files.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/log/Debug.h"
#include "shell/common/GameDefine.h"
#include "shell/common/Log.h"

namespace {

namespace fs = std::filesystem;
using vorn::GameDefine;
using vorn::Log;

// Gives the local date the given number of days back as yyyyMMdd, which is a log file's name
// without its extension. The subtraction goes through sys_days, so month and year ends come out
// right: one day before 1 March 2023 is 20230228.
std::string DayName(int daysBack) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, hence the two corrections.
    const std::chrono::year_month_day today{std::chrono::year{tm.tm_year + 1900},
                                            std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                            std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
    const std::chrono::year_month_day d{std::chrono::sys_days{today} - std::chrono::days{daysBack}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return buf;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn-log-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The logger's state is static and outlives a test, so a file still open from the one
        // before is closed before the directory changes.
        Log::CloseLogFile();
        Log::LOG_DIR = dir_.string();
        Log::LOG_FILE_COUNT = 7;
        Log::LOG_FILE_MAXSIZE = 10485760;
        Log::LogLevel = 5;
        Log::IsGmShowLog = false;
        GameDefine::isShowLog = true;
        // Collects what reaches the engine log, so that a test can tell it apart from what reaches
        // the file.
        sub_ = engine::Debug::Subscribe([this](const std::string& c, const std::string&, engine::LogType t) {
            seen_.push_back({c, t});
        });
    }
    void TearDown() override {
        // The callback holds this fixture's address, so the subscription ends before the fixture
        // does.
        sub_.Reset();
        Log::CloseLogFile();
        GameDefine::isShowLog = false;
        Log::LOG_DIR.reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    engine::LogSubscription sub_;
    std::vector<std::pair<std::string, engine::LogType>> seen_;
};

TEST_F(LogTest, TenDaysOfFilesKeepTodayAndSixBefore) {
    for (int i = 0; i < 10; ++i) std::ofstream(dir_ / (DayName(i) + ".txt")) << "old\n";
    std::ofstream(dir_ / "notes.txt") << "not a log file";
    // This is the first line logged since the files were made, so opening the day's file is what
    // clears the old ones. With a limit of 7, days 0 to 6 stay and days 7 to 9 go.
    Log::Debug("hello {0}", 7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fs::exists(dir_ / (DayName(i) + ".txt")), i < 7) << DayName(i);
    EXPECT_TRUE(fs::exists(dir_ / "notes.txt"));
    std::ifstream today(dir_ / (DayName(0) + ".txt"));
    std::string all((std::istreambuf_iterator<char>(today)), {});
    EXPECT_NE(all.find("\t#hello 7\n"), std::string::npos) << all;
}

TEST_F(LogTest, AFullDayFileStopsGrowingWhileTheEngineLogGoesOn) {
    Log::LOG_FILE_MAXSIZE = 64;
    for (int i = 0; i < 20; ++i) Log::Debug("line number " + std::to_string(i) + "   ");
    const auto size = fs::file_size(dir_ / (DayName(0) + ".txt"));
    EXPECT_GE(size, 64u);
    // In the engine log the longest line has 24 characters: 8 of time, tab and hash, 14 of text.
    // The 40 spare bytes thus hold the one line that crosses the limit.
    EXPECT_LT(size, 64u + 40u);  // the line that crossed the limit is the last one written
    EXPECT_EQ(seen_.size(), 20u);
    EXPECT_EQ(seen_.back().first.substr(8), "\t#line number 19");  // "HH:mm:ss", trailing blanks trimmed
}

TEST_F(LogTest, GatesByShowLogGmSwitchAndLevel) {
    GameDefine::isShowLog = false;
    Log::CloseLogFile();
    Log::Debug("hidden");
    Log::Warn("hidden");
    EXPECT_TRUE(seen_.empty());
    EXPECT_TRUE(fs::is_empty(dir_));  // no file without logging on
    // The GM switch opens the gate by itself; isShowLog is still false here.
    Log::IsGmShowLog = true;
    Log::Debug("shown");
    Log::Warn("warned");
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[1].second, engine::LogType::Warning);
    EXPECT_NE(seen_[1].first.find("\t\t\t\t#warned"), std::string::npos);
    seen_.clear();
    // At level 11 an error still passes, as the bare message without time or tabs, while Record is
    // dropped. At 12 the error is dropped too, so one entry remains.
    Log::LogLevel = 11;
    Log::Error("e11");
    Log::Record("not at 11");
    Log::LogLevel = 12;
    Log::Error("silenced");
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].first, "e11");
    EXPECT_EQ(seen_[0].second, engine::LogType::Error);
}

}  // namespace
