#pragma once
// The telemetry queues' entry points for code below shell/telemetry: the boot queue's FirstRecordMsg.Error
// and the game queue's RecordMsg.Error / RecordMsg.Exception. The queues install themselves when the shell
// library is loaded; a record given while nothing is installed is dropped.
#include <string_view>

namespace vorn {

class RecordEntry {
public:
    using FirstErrorSink = void (*)(std::string_view recordMsg, int msgType);
    using ErrorSink = void (*)(int type, std::string_view recordMsg, bool repeat);
    using ExceptionSink = void (*)(int type, std::string_view stackTrace, std::string_view msg);
    struct Sinks {
        FirstErrorSink firstError = nullptr;
        ErrorSink error = nullptr;
        ExceptionSink exception = nullptr;
    };

    static void Install(Sinks sinks);

    // FirstRecordMsg.Error: `msgType` is a MsgType code.
    static void FirstError(std::string_view recordMsg, int msgType);
    // RecordMsg.Error: `type` is a RecordType code.
    static void Error(int type, std::string_view recordMsg, bool repeat = false);
    // RecordMsg.Exception.
    static void Exception(int type, std::string_view stackTrace, std::string_view msg);
};

}  // namespace vorn
