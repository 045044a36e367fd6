#pragma once
// The engine log: every message of the program passes through here, reaches the console (filtered by
// level) and every subscriber (the shell's telemetry listens to errors and exceptions).
#include <fmt/format.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Same order and values as the engine the shell was written for.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

using LogListener = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

// Keeps a listener subscribed for as long as it lives.
class LogSubscription {
public:
    LogSubscription() = default;
    explicit LogSubscription(std::uint64_t id) : id_(id) {}
    LogSubscription(LogSubscription&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    LogSubscription& operator=(LogSubscription&& other) noexcept;
    LogSubscription(const LogSubscription&) = delete;
    LogSubscription& operator=(const LogSubscription&) = delete;
    ~LogSubscription();
    void Reset();

private:
    std::uint64_t id_ = 0;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    // An exception: its text is the condition, `where` describes the place it escaped from.
    static void LogException(const std::exception& e, std::string_view where = {});
    static void LogException(std::exception_ptr e, std::string_view where = {});
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    template <typename... Args>
    static void LogF(fmt::format_string<Args...> f, Args&&... args) {
        Log(fmt::format(f, std::forward<Args>(args)...));
    }

    // Subscribers see every message regardless of the console level, always on the main thread: a message
    // logged on another thread reaches them with the main thread's next message or DeliverPending().
    [[nodiscard]] static LogSubscription Subscribe(LogListener listener);
    // The thread that calls listeners (by default the one that first logged; the Player claims its own).
    static void SetMainThread();
    // On the main thread: hands what other threads logged to the listeners (the Player calls it every frame).
    static void DeliverPending();

    // Console output: messages less severe than `level` are not printed. Order of severity, highest first:
    // Exception, Error, Assert, Warning, Log. `quiet` turns the console off entirely.
    static void SetConsoleLevel(LogType level);
    static void SetConsoleQuiet(bool quiet);
    // A line kept at the bottom of the console (a progress bar): messages are printed above it and it is
    // drawn again under them; "" removes it. For terminals only: it is redrawn with a carriage return.
    static void SetStatusLine(std::string_view text);
    static bool ParseLevel(std::string_view text, LogType& level);

private:
    friend class LogSubscription;
    static void Unsubscribe(std::uint64_t id);
};

// Text of an exception_ptr, for logs; "unknown exception" for anything not derived from std::exception.
std::string DescribeException(std::exception_ptr e);

}  // namespace engine
