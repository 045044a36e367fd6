// Hands the boot's answers to BootEntry, through which the layers below the boot reach it.
#include "shell/boot/BootSdk.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/BootEntry.h"

namespace vorn {
namespace {

[[maybe_unused]] const bool kBootEntryInstalled = [] {
    BootEntry::infoTip = [](std::string_view tip) {
        if (UpdateWork* work = UpdateWork::Instance()) work->SetInfoTip(tip);
    };
    BootEntry::releaseSdk = &BootSdk::Release;
    return true;
}();

}  // namespace
}  // namespace vorn
