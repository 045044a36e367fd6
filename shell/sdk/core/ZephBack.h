#pragma once
// The SDK callback: result code, message text and the data member's JSON text (either may be null).
#include <cstdint>
#include <functional>

#include "shell/sdk/core/ZephType.h"

namespace ZephSDK {

using ZephBack = std::function<void(std::int32_t code, const ZephText& msg, const ZephText& dataStr)>;

}  // namespace ZephSDK
