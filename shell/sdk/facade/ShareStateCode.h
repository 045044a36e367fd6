/*
 * Names the share outcomes and dialog events. Not all positive codes mean success: only 1 is
 * SHARE_SUCC, while 3 is a dialog that failed to show.
 */
#pragma once
// Codes of share callbacks.
#include <cstdint>

namespace ZephSDK {

struct ShareStateCode {
    static constexpr std::int32_t SHARE_SUCC = 1;
    static constexpr std::int32_t SHARE_FAIL = -1;
    static constexpr std::int32_t SHARE_CANCEL = -2;
    static constexpr std::int32_t SHARE_DIALOG_ON_SHOW_SUCC = 2;
    static constexpr std::int32_t SHARE_DIALOG_ON_SHOW_FAIL = 3;
    static constexpr std::int32_t SHARE_DIALOG_ON_CANCEL_SHARE = 4;
    static constexpr std::int32_t SHARE_DIALOG_ON_CLICK_SHARE_TO = 5;
};

}  // namespace ZephSDK
