/*
 * Routes packets, heartbeats and error records through one process-wide set of replaceable
 * callbacks. The setters swap a callback in, and the matching calls run whatever is set at that
 * moment; an empty callback is skipped silently. Nothing here locks, so setting and calling from
 * different threads needs ordering outside.
 */
#include "shell/net/NetHost.h"

#include "shell/common/RecordEntry.h"

namespace vorn {
namespace {

// Records go to the game telemetry unless a test puts its own recorder in.
struct Hooks {
    NetHost::PacketHandler listenerToc;
    NetHost::PacketHandler heartBeatToc;
    NetHost::ErrorRecorder recordError = [](int type, const std::string& msg, bool repeat) {
        RecordEntry::Error(type, msg, repeat);
    };
    NetHost::ExceptionRecorder recordException = [](int type, const std::string& stackTrace, const std::string& msg) {
        RecordEntry::Exception(type, stackTrace, msg);
    };
};

// Built on first use, so a setter may run at any point of start-up, even from another file's
// static initialiser.
Hooks& Current() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void NetHost::SetListenerToc(PacketHandler handler) { Current().listenerToc = std::move(handler); }
void NetHost::SetHeartBeatToc(PacketHandler handler) { Current().heartBeatToc = std::move(handler); }
void NetHost::SetRecordError(ErrorRecorder recorder) { Current().recordError = std::move(recorder); }
void NetHost::SetRecordException(ExceptionRecorder recorder) { Current().recordException = std::move(recorder); }
// A fresh Hooks has empty packet handlers and the default recorders, so one assignment undoes all
// four setters.
void NetHost::Reset() { Current() = Hooks{}; }

// Copies: a hook may replace itself while it runs.
void NetHost::ListenerToc(const std::vector<std::uint8_t>& bytes, unsigned socketType) {
    if (auto f = Current().listenerToc) f(bytes, socketType);
}

void NetHost::HeartBeatToc(const std::vector<std::uint8_t>& bytes, unsigned socketType) {
    if (auto f = Current().heartBeatToc) f(bytes, socketType);
}

void NetHost::RecordError(int type, const std::string& recordMsg, bool repeat) {
    if (auto f = Current().recordError) f(type, recordMsg, repeat);
}

void NetHost::RecordException(int type, const std::string& stackTrace, const std::string& msg) {
    if (auto f = Current().recordException) f(type, stackTrace, msg);
}

}  // namespace vorn
