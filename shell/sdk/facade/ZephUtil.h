#pragma once
// Toast and the SDK's log prefix.
#include <string_view>

#include "shell/sdk/core/ZephType.h"

namespace ZephSDK {

struct ZephUtil {
    static void Toast(const ZephText& msg);
    static void Log(std::string_view str);
    static void LogError(std::string_view str);
};

}  // namespace ZephSDK
