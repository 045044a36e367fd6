// check.txt comes from the update CDN at every start; its three line forms and the winner lookups.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/common/CheckTxt.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    vorn::FirstResource::ResetState();
    vorn::FirstUtil::ResetState();
    vorn::FirstUtil::ApkId = "apk";
    vorn::FirstUtil::PackageName = "com.pkg";
    vorn::FirstResource::ResourceKey = "apk_1.0.0";
    vorn::FirstResource::PackageKey = "com.pkg_1.0.0";
    // The first bytes pick the stored gray-update id, the rest is the file.
    const std::size_t split = size > 0 ? data[0] % 8 : 0;
    const std::string_view uid = input.substr(size > 0 ? 1 : 0, split);
    const std::string_view text = input.substr(std::min(size, split + 1));
    vorn::CheckTxt::Extras extras;
    vorn::CheckTxt::Apply(text, uid, extras);
    (void)vorn::CheckTxt::PickUpdateUrl("u");
    (void)vorn::CheckTxt::PickCheckCtr();
    (void)vorn::CheckTxt::PickSpcType();
    (void)vorn::CheckTxt::PickServerListUrl("s");
    return 0;
}
