#pragma once
// The native "tlog" event operation.
#include <cstdint>

#include "shell/sdk/core/ZephBack.h"

namespace ZephSDK {

struct TLog {
    static void SendLog(std::int32_t code);
    static void SendLog(std::int32_t code, const ZephText& value, ZephBack back);
    static void SetDebug(bool isDebug);
};

}  // namespace ZephSDK
