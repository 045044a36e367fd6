/*
 * Names the image-check outcomes: 1 is a pass, 0 unchecked, and the negatives separate rejection,
 * bad parameters and timeout.
 */
#pragma once
// Codes of image-check callbacks.
#include <cstdint>

namespace ZephSDK {

struct ImageStateCode {
    static constexpr std::int32_t CHECK_PASS = 1;
    static constexpr std::int32_t NOT_CHECK = 0;
    static constexpr std::int32_t CHECK_NOT_PASS = -1;
    static constexpr std::int32_t PARAM_ERROR = -2;
    static constexpr std::int32_t TIMEOUT = -3;
};

}  // namespace ZephSDK
