#pragma once
// The SDK's HTTP layer as its services see it, and the callbacks of a request.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

// Every request answers exactly once: code 1 with the body, or -1 with a message.
using ZephPCNetBack = std::function<void(std::int32_t code, const std::string& msg, const std::string& text)>;
using ZephPCNetProgress = std::function<void(float progress, std::int64_t curSize, std::int64_t totalSize)>;
using ZephPCNetRetry = std::function<void(std::int32_t curRetryTimes, std::int32_t totalRetryTimes,
                                          std::int64_t errResponseCode, const std::string& errMsg)>;
// Seconds to wait after each failed attempt; none: the default schedule 1, 1, 2, 2, 3, 3, 3.
using ZephRetryDelays = std::optional<std::vector<int>>;

class IPCNet {
public:
    virtual ~IPCNet() = default;
    // GET with the parameter's members as the query (the caller's parameter may be changed).
    virtual void Get(const std::string& url, std::shared_ptr<ZephParam> param, ZephPCNetBack back,
                     ZephRetryDelays retryDelayMs) = 0;
};

}  // namespace ZephSDK
