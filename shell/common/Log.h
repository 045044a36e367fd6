#pragma once
// The shell's logging facade over the engine log, with optional daily log files "yyyyMMdd.txt" in the
// persistent "log" directory (the last LOG_FILE_COUNT days kept, a day's file capped at LOG_FILE_MAXSIZE).
// Output is gated by GameDefine::isShowLog and, for Debug and Warn, the game-master switch IsGmShowLog.
#include <cstdint>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/Format.h"

namespace vorn {

struct LogState {
    int LogLevel = 5;
    int RecordLevel = 9;
    bool IsGmShowLog = false;
    int LOG_FILE_COUNT = 7;
    std::int64_t LOG_FILE_MAXSIZE = 10485760;
    std::optional<std::string> LOG_DIR;
};

class Log {
public:
    static constexpr int TRACE = 5;
    static constexpr int DEBUG = 6;
    static constexpr int INFO = 7;
    static constexpr int WARN = 8;
    static constexpr int RECORD = 9;
    static constexpr int EXCEPTION = 10;
    static constexpr int ERROR = 11;

    static inline LogState state_;
    static inline int& LogLevel = state_.LogLevel;
    static inline int& RecordLevel = state_.RecordLevel;
    static inline bool& IsGmShowLog = state_.IsGmShowLog;
    static inline int& LOG_FILE_COUNT = state_.LOG_FILE_COUNT;
    static inline std::int64_t& LOG_FILE_MAXSIZE = state_.LOG_FILE_MAXSIZE;
    // Absent: the persistent path combined with "log".
    static inline std::optional<std::string>& LOG_DIR = state_.LOG_DIR;

    // Settings back to their defaults and the day file closed (tests).
    static void ResetState();

    static bool IsShowLog();

    static void Debug(std::string_view message);
    // The message is a format text ({0}); a malformed one is written as it is.
    template <typename... Args>
    static void Debug(std::string_view message, const Args&... args) {
        std::string text;
        if (!engine::TryFormat(text, message, args...)) text = std::string(message);
        Debug(std::string_view(text));
    }
    static void Warn(std::string_view message);
    static void Record(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);

    // Opens (or keeps) today's file and removes files of older days; false when file logging is off.
    static bool OpenLogFileStream();
    // Closes the day file (tests, shutdown).
    static void CloseLogFile();
    // The open day file's path; empty when none is open.
    static std::string OpenFilePath();

private:
    static void RemoveOldFiles(const std::string& dir);
};

}  // namespace vorn
