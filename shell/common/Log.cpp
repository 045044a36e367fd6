/*
 * Sends messages to the engine log and, for Debug alone, to a daily file as well. Each Debug call
 * goes through OpenLogFileStream, which switches files when the local date changes and then prunes
 * old ones. The open file lives in one shared DayFile, while limits and switches live in state_.
 * Warn follows the show-log switches; Record, Error and Exception follow LogLevel.
 */
#include "shell/common/Log.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/app/Application.h"
#include "engine/log/Debug.h"
#include "engine/text/Str.h"
#include "shell/common/GameDefine.h"

namespace vorn {

namespace {

namespace fs = std::filesystem;

// The date is set even when opening fails, so it proves an open file only together with is_open().
struct DayFile {
    int date = 0;  // yyyyMMdd of the open file; 0 = the minimum date
    std::ofstream stream;
    std::string path;
};

DayFile& File() {
    static DayFile file;
    return file;
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // Local time is used, so the file changes at local midnight.
    localtime_r(&now, &tm);
    return tm;
}

int DateNumber(const std::chrono::year_month_day& d) {
    // 7 March 2024 becomes 20240000 + 300 + 7 = 20240307, which is also the file's stem.
    return static_cast<int>(d.year()) * 10000 + static_cast<int>(static_cast<unsigned>(d.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(d.day()));
}

std::chrono::year_month_day Today() {
    const std::tm tm = LocalNow();
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
    return std::chrono::year_month_day{std::chrono::year{tm.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
}

std::string NowText(const char* pattern) {
    const std::tm tm = LocalNow();
    // The expanded pattern must fit in 63 characters plus the terminator.
    char buf[64];
    std::strftime(buf, sizeof buf, pattern, &tm);
    return buf;
}

}  // namespace

void Log::ResetState() {
    CloseLogFile();
    state_ = LogState{};
}

bool Log::IsShowLog() { return GameDefine::isShowLog; }

void Log::RemoveOldFiles(const std::string& dir) {
    // The names of the last LOG_FILE_COUNT days, today included.
    std::set<std::string> keep;
    // Counting in days carries over month ends: one day before 1 March 2024 gives 20240229.
    const auto today = std::chrono::sys_days{Today()};
    for (int i = 0; i < LOG_FILE_COUNT; ++i) {
        keep.insert(std::to_string(DateNumber(std::chrono::year_month_day{today - std::chrono::days{i}})));
    }
    std::error_code ec;
    // With the error_code forms, an unreadable directory ends the loop instead of throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Any other name starting with "20" and ending in ".txt" is deleted unless its stem is in
        // the keep set, future dates included, so don't store unrelated files under such names
        // here.
        if (!engine::Str::StartsWith(name, "20") || !engine::Str::EndsWith(name, ".txt")) continue;
        if (keep.count(it->path().stem().string()) != 0) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);  // an undeletable file is left alone
    }
}

bool Log::OpenLogFileStream() {
    if (!GameDefine::isShowLog) return false;
    if (!LOG_DIR) LOG_DIR = (fs::path(engine::Application::persistentDataPath()) / "log").string();
    if (LOG_FILE_COUNT <= 0) return false;
    DayFile& file = File();
    const int today = DateNumber(Today());
    // The usual path: same day and file still open, so no directory work is done per message.
    if (today == file.date && file.stream.is_open()) return true;
    CloseLogFile();
    file.date = today;
    std::error_code ec;
    fs::create_directories(*LOG_DIR, ec);
    const std::string path = (fs::path(*LOG_DIR) / (std::to_string(today) + ".txt")).string();
    // Appending keeps the day's earlier lines after a restart.
    file.stream.open(path, std::ios::out | std::ios::app | std::ios::binary);
    if (file.stream.is_open()) file.path = path;
    else file.stream.clear();
    RemoveOldFiles(*LOG_DIR);
    // True means file logging is on, not that the file opened; Debug checks the stream itself, and
    // a failed open is tried again on the next call.
    return true;
}

void Log::CloseLogFile() {
    DayFile& file = File();
    if (file.stream.is_open()) file.stream.close();
    // Clears error flags left by a failed write, so the stream can be reused for the next file.
    file.stream.clear();
    file.path.clear();
}

std::string Log::OpenFilePath() { return File().stream.is_open() ? File().path : std::string(); }

void Log::Debug(std::string_view message) {
    const bool showLog = GameDefine::isShowLog;
    OpenLogFileStream();
    DayFile& file = File();
    // A file opened earlier still receives lines after isShowLog is turned off, until it is
    // closed.
    if (!showLog && !IsGmShowLog && !file.stream.is_open()) return;
    const std::string line = NowText("%H:%M:%S") + "\t#" + engine::Str::TrimEnd(message);
    engine::Debug::Log(line);
    if (!file.stream.is_open()) return;
    std::error_code ec;
    const auto size = fs::file_size(file.path, ec);
    // The size is checked before writing, so the last line may pass the cap. The engine log
    // already has the line when the file is skipped.
    if (ec || static_cast<std::int64_t>(size) >= LOG_FILE_MAXSIZE) return;
    file.stream << line << '\n';
    // Flushing lets the next file_size call count this line.
    file.stream.flush();
}

void Log::Warn(std::string_view message) {
    if (!GameDefine::isShowLog && !IsGmShowLog) return;
    engine::Debug::LogWarning(NowText("%m/%d/%Y %H:%M:%S") + "\t\t\t\t#" + std::string(message));
}

void Log::Record(std::string_view message) {
    // A message passes while LogLevel is at most its own level: at 10, Record (9) is dropped but
    // Exception (10) and Error (11) still pass.
    if (LogLevel > RECORD) return;
    engine::Debug::Log(NowText("%m/%d/%Y %H:%M:%S") + "\t\t\t\t#" + std::string(message));
}

void Log::Error(std::string_view message) {
    if (LogLevel > ERROR) return;
    engine::Debug::LogError(message);
}

void Log::Exception(const std::exception& e) {
    if (LogLevel > EXCEPTION) return;
    engine::Debug::LogException(e);
}

void Log::Exception(std::exception_ptr e) {
    if (LogLevel > EXCEPTION) return;
    engine::Debug::LogException(e);
}

}  // namespace vorn
