/*
 * Names login, switch and logout outcomes. Failure has no common sign: LOGIN_FAIL is -1, but
 * SWITCH_FAIL is 4.
 */
#pragma once
// Codes of login-state callbacks.
#include <cstdint>

namespace ZephSDK {

struct LoginStateCode {
    static constexpr std::int32_t LOGIN_SUCC = 1;
    static constexpr std::int32_t LOGIN_FAIL = -1;
    static constexpr std::int32_t LOGIN_CANCEL = -2;
    static constexpr std::int32_t SWITCH_SUCC = 3;
    static constexpr std::int32_t SWITCH_FAIL = 4;
    static constexpr std::int32_t LOGOUT_SUCC = 5;
    static constexpr std::int32_t LOGOUT_FAIL = 6;
};

}  // namespace ZephSDK
