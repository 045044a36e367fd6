/*
 * The first call fixes the raw id for the whole process; a missing id is kept as empty text.
 */
#include "shell/sdk/facade/SpecialApiUtil.h"

#include <optional>
#include <string>

#include "shell/sdk/facade/PlatformInfo.h"
#include "shell/sdk/facade/ZephSDK.h"

namespace ZephSDK {

bool SpecialApiUtil::IsZephPidRaw(std::string_view zephpid) {
    static const std::string raw = PlatformInfo(ZephSDK::invoke("getPlatformInfo")).zephpidraw.value_or("");
    return raw == zephpid;
}

}  // namespace ZephSDK
