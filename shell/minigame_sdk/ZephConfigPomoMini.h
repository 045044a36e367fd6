#pragma once
// The Pomo platform's ids for the publisher SDK: the platform id and tag, the WeChat app id and the
// platform's own app id. The ids are settings ([platform_sdk]), read when asked.
#include <string>
#include <string_view>

namespace ZephSDK {

struct ZephConfigPomoMini {
    static constexpr std::string_view zephptag = "pomomini";
    static std::string zephpid();
    static std::string wxAppid();
    static std::string pomoAppid();
};

}  // namespace ZephSDK
