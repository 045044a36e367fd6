// Hands the two queues' entry points to RecordEntry, through which the layers below telemetry record.
#include "shell/common/RecordEntry.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/telemetry/RecordMsg.h"

namespace vorn {
namespace {

[[maybe_unused]] const bool kRecordEntryInstalled = [] {
    RecordEntry::Install({&FirstRecordMsg::Error, &RecordMsg::Error, &RecordMsg::Exception});
    return true;
}();

}  // namespace
}  // namespace vorn
