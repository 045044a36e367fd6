#include "shell/common/RecordEntry.h"

namespace vorn {
namespace {

// Constant-initialised, so the queues' static installers may run before or after anything else.
constinit RecordEntry::Sinks g_sinks{};

}  // namespace

void RecordEntry::Install(Sinks sinks) { g_sinks = sinks; }

void RecordEntry::FirstError(std::string_view recordMsg, int msgType) {
    if (g_sinks.firstError) g_sinks.firstError(recordMsg, msgType);
}

void RecordEntry::Error(int type, std::string_view recordMsg, bool repeat) {
    if (g_sinks.error) g_sinks.error(type, recordMsg, repeat);
}

void RecordEntry::Exception(int type, std::string_view stackTrace, std::string_view msg) {
    if (g_sinks.exception) g_sinks.exception(type, stackTrace, msg);
}

}  // namespace vorn
