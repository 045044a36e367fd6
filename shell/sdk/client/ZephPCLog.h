#pragma once
// The mini-game SDK client's log: lines "zephpc: " + text to the engine log, and, when the switch file
// "zephpclog/zephpc.debug" exists below the log folder's parent (the process's current directory), one
// line per entry in the day file "zephpclog/zephpc_yyyyMMdd.log" (local date, so a new day starts a new
// file). The switch is looked at once per process.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace ZephSDK {

class ZephPCLog {
public:
    struct State {
        bool isLog = false;       // mirror Log lines to the engine log
        bool IsWriteLog = false;  // a line has been written to the file
        bool IsDemoApp = false;
        bool _isFirst = false;    // the process's first file line has been written
        int _checkWriteState = 0; // 0 not checked, 1 file log on, -1 off
        std::string _zephpcFilePath;
        // Where "zephpclog" lives (the current directory when empty) and the clock of the file lines;
        // tests set both.
        std::string baseDir;
        std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
    };
    static State& state();
    static void ResetState() { state() = State(); }

    static void Log(std::string_view str);
    static void LogAlways(std::string_view str);
    static void Error(std::string_view str);
    static void WriteLog(std::string_view tag, std::string_view text);
    static bool CanWriteLog();

    // The SDK file log is active and this is not the demo build (the condition of the "#invoke" lines).
    static bool IsVerbose() { return CanWriteLog() && !state().IsDemoApp; }
    // JSON text for a log line: values of members that carry credentials ("token", "oauthData", "sign",
    // "session_key", "password", "ticket", any depth, case ignored) become "<hidden>"; other text as it is.
    static std::string Masked(std::string_view jsonText);
    // The day file's path for a time (the folder below the base directory).
    static std::string FilePathFor(std::chrono::system_clock::time_point when);
};

}  // namespace ZephSDK
