#pragma once
// Codes of exit-dialog callbacks.
#include <cstdint>

namespace ZephSDK {

struct ExitDialogCode {
    static constexpr std::int32_t EXIT_APP = 1;
    static constexpr std::int32_t CANCEL_EXIT = -2;
    static constexpr std::int32_t SHOW_CUSTOM_EXIT_DIALOG = 2;
};

}  // namespace ZephSDK
