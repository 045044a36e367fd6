#pragma once
// Static entries of the boot for code below it: the loading view's tip line and the publisher SDK's
// release before the application exits. shell/boot installs them when the shell library is loaded; while
// they are empty a tip is dropped and a release answers at once.
#include <functional>
#include <string_view>
#include <utility>

namespace vorn {

struct BootEntry {
    using InfoTipSink = void (*)(std::string_view tip);
    using ReleaseSdkSink = void (*)(std::function<void()> done);

    // Constant-initialised, so the boot's static installer may run before or after anything else.
    static inline constinit InfoTipSink infoTip = nullptr;
    static inline constinit ReleaseSdkSink releaseSdk = nullptr;

    // UpdateWork.SetInfoTip of the running boot, if any.
    static void InfoTip(std::string_view tip) {
        if (infoTip) infoTip(tip);
    }
    // BootSdk.Release; `done` runs on the SDK's answer, whatever it says.
    static void ReleaseSdk(std::function<void()> done) {
        if (releaseSdk) releaseSdk(std::move(done));
        else if (done) done();
    }
};

}  // namespace vorn
