#pragma once
// Helpers of the channel-specific operations: the platform's raw id and the channel's own result codes.
#include <cstdint>
#include <string_view>

namespace ZephSDK {

struct SpecialApiUtil {
    // True when the platform's raw id (read once through "getPlatformInfo") equals `zephpid`.
    static bool IsZephPidRaw(std::string_view zephpid);
    // -2 -> 2, -1 -> 1, 0 and 1 -> 0; any other code unchanged.
    static constexpr std::int32_t GetRawSpecialCode(std::int32_t code) {
        switch (code) {
            case -2: return 2;
            case -1: return 1;
            case 0:
            case 1: return 0;
            default: return code;
        }
    }
};

}  // namespace ZephSDK
