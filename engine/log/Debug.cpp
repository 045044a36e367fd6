/*
 * Sends each message to two places: stderr, filtered by severity, and the subscribed listeners,
 * whatever the console level. Write() is the path the logging calls share. On the main thread it
 * delivers what other threads queued, prints, then calls the listeners; on another thread it only
 * queues and prints. One process-wide state holds all of this: `mutex` guards listeners, queue and
 * settings, while `consoleMutex` guards the status line and the printing. The two are not held
 * together, and listeners run with neither held.
 */
#include "engine/log/Debug.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Listener {
    std::uint64_t id;
    LogListener fn;
};

// Owns copies of the text, because the caller's string views may be gone by the time the main
// thread delivers the message.
struct Pending {
    LogType type;
    std::string message;
    std::string stackTrace;
};

struct LogState {
    std::mutex mutex;  // messages may come from worker threads (libcurl, asio)
    std::vector<Listener> listeners;
    // Listeners run on the main thread only: a worker thread's message waits here for the main thread's next
    // message or frame, so listeners never need locks of their own.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Pending> pending;
    // Starts at 1 because LogSubscription uses 0 for "not subscribed".
    std::uint64_t nextId = 1;
    int consoleLevel = 3;  // severity rank, see Rank()
    bool quiet = false;
    int dispatchDepth = 0;
    std::mutex consoleMutex;  // a message and the status line redrawn under it stay together
    std::string statusLine;
};

// Return to column 0, then erase to the end of the line.
constexpr const char* kClearLine = "\r\x1b[K";

LogState& State() {
    // Built on first use, so logging also works from static initialisers; the thread that gets
    // here first becomes `mainThread` until SetMainThread() is called.
    static LogState state;
    return state;
}

// Higher is more severe.
int Rank(LogType type) {
    // The enum values do not follow severity (Error is 0, Log is 3), so levels must be compared
    // through this mapping.
    switch (type) {
        case LogType::Log: return 0;
        case LogType::Warning: return 1;
        case LogType::Assert: return 2;
        case LogType::Error: return 3;
        case LogType::Exception: return 4;
    }
    return 0;
}

const char* Colour(LogType type) {
    switch (type) {
        case LogType::Warning: return "\x1b[33m";
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception: return "\x1b[31m";
        case LogType::Log: return "";
    }
    return "";
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

LogSubscription& LogSubscription::operator=(LogSubscription&& other) noexcept {
    if (this != &other) {
        // Drops the subscription held so far before taking over the other one. Without the self
        // check above, assigning an object to itself would unsubscribe it.
        Reset();
        id_ = other.id_;
        // Leaves the source empty, so its destructor does not unsubscribe the id that now belongs
        // here.
        other.id_ = 0;
    }
    return *this;
}

LogSubscription::~LogSubscription() { Reset(); }

void LogSubscription::Reset() {
    if (id_ != 0) Debug::Unsubscribe(id_);
    id_ = 0;
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message); }

void Debug::LogException(const std::exception& e, std::string_view where) {
    // `where` travels as the stack trace: the console prints it indented under the message and
    // listeners get it as their stack argument.
    Write(LogType::Exception, e.what(), where);
}

void Debug::LogException(std::exception_ptr e, std::string_view where) {
    Write(LogType::Exception, DescribeException(e), where);
}

namespace {
void CallListeners(const std::vector<Listener>& listeners, LogType type, const std::string& condition,
                   const std::string& stack) {
    for (auto& l : listeners) {
        // A listener that throws must not take the logging caller down with it.
        try {
            l.fn(condition, stack, type);
        } catch (...) {
        }
    }
}
}  // namespace

void Debug::SetMainThread() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Messages already queued stay queued; from now on only this thread can deliver them.
    s.mainThread = std::this_thread::get_id();
}

void Debug::DeliverPending() {
    auto& s = State();
    std::vector<Pending> pending;
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        if (std::this_thread::get_id() != s.mainThread || s.pending.empty()) return;
        // Emptying the queue under the lock means a listener that logs, and so re-enters here
        // through Write(), cannot deliver the same messages twice.
        pending.swap(s.pending);
        listeners = s.listeners;
    }
    for (const auto& p : pending) CallListeners(listeners, p.type, p.message, p.stackTrace);
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    auto& s = State();
    std::vector<Listener> listeners;
    bool print = false;
    bool onMain = true;
    {
        std::lock_guard lock(s.mutex);
        // With the default level 3, an Error (rank 3) is printed, while an Assert (2) or a Warning
        // (1) is not.
        print = !s.quiet && Rank(type) >= s.consoleLevel;
        onMain = std::this_thread::get_id() == s.mainThread;
        // Without subscribers nothing is queued, so the queue does not grow when nobody listens. A
        // listener added later does not see those messages.
        if (!onMain && !s.listeners.empty())
            s.pending.push_back(Pending{type, std::string(message), std::string(stackTrace)});
        // Copied so the calls happen after the mutex is released: a listener that logs, subscribes
        // or unsubscribes would otherwise lock it twice on one thread.
        if (onMain) listeners = s.listeners;
    }
    // What worker threads logged before this comes first.
    if (onMain) DeliverPending();
    if (print) {
        std::lock_guard console(s.consoleMutex);
        // Wipes the status line so the message starts on an empty row; it is drawn again below.
        if (!s.statusLine.empty()) std::fputs(kClearLine, stderr);
        // Checked once, at the first printed message, so escape codes for colour stay out of
        // redirected output.
        static const bool tty = isatty(fileno(stderr)) != 0;
        const char* colour = tty ? Colour(type) : "";
        const char* reset = (tty && *colour) ? "\x1b[0m" : "";
        if (type == LogType::Log) {
            // A string_view need not end in a null character, so the length is passed explicitly.
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        } else {
            std::fprintf(stderr, "%s[%s] %.*s%s\n", colour, LogTypeName(type), static_cast<int>(message.size()),
                         message.data(), reset);
            if (!stackTrace.empty() && type == LogType::Exception)
                std::fprintf(stderr, "  %.*s\n", static_cast<int>(stackTrace.size()), stackTrace.data());
        }
        if (!s.statusLine.empty()) {
            std::fputs(s.statusLine.c_str(), stderr);
            std::fflush(stderr);
        }
    }
    // Also the exit for worker threads, whose list was left empty because their message is already
    // in the queue.
    if (listeners.empty()) return;
    CallListeners(listeners, type, std::string(message), std::string(stackTrace));
}

LogSubscription Debug::Subscribe(LogListener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const auto id = s.nextId++;
    s.listeners.push_back({id, std::move(listener)});
    // The returned object is what keeps the listener registered; destroying it calls Unsubscribe()
    // with this id.
    return LogSubscription(id);
}

void Debug::Unsubscribe(std::uint64_t id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const Listener& l) { return l.id == id; });
}

void Debug::SetConsoleLevel(LogType level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = Rank(level);
}

void Debug::SetConsoleQuiet(bool quiet) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

void Debug::SetStatusLine(std::string_view text) {
    auto& s = State();
    std::lock_guard console(s.consoleMutex);
    // Nothing shown and nothing to show: no escape codes are written.
    if (s.statusLine.empty() && text.empty()) return;
    s.statusLine.assign(text);
    // The text is written without a newline, so the cursor stays on its row and the next clear can
    // erase it. Empty text just leaves the row blank.
    std::fputs(kClearLine, stderr);
    std::fputs(s.statusLine.c_str(), stderr);
    std::fflush(stderr);
}

// Matching is exact and in lower case: "warn" gives Warning, but "Warn" returns false and leaves
// `level` unchanged.
bool Debug::ParseLevel(std::string_view text, LogType& level) {
    if (text == "log" || text == "info" || text == "debug") level = LogType::Log;
    else if (text == "warning" || text == "warn") level = LogType::Warning;
    else if (text == "assert") level = LogType::Assert;
    else if (text == "error") level = LogType::Error;
    else if (text == "exception") level = LogType::Exception;
    else return false;
    return true;
}

std::string DescribeException(std::exception_ptr e) {
    // Rethrowing a null exception_ptr is undefined, so it is answered first. Otherwise rethrowing
    // is the way to reach the exception's text.
    if (!e) return "no exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace engine
