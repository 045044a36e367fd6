/*
 * Names the integer outcomes of an update check and download; the three failure codes are
 * negative, the rest positive.
 */
#pragma once
// Codes of update-check callbacks.
#include <cstdint>

namespace ZephSDK {

struct UpdateStateCode {
    // The editor client's checkUpdate answers with this unless its parameter carries another
    // "code".
    static constexpr std::int32_t NO_UPDATE = 1;
    static constexpr std::int32_t UPDATE_FAIL = -1;
    static constexpr std::int32_t SHOW_NORMAL_UPDATE = 3;
    static constexpr std::int32_t SHOW_FORCE_UPDATE = 4;
    static constexpr std::int32_t START_NORMAL_UPDATE = 5;
    static constexpr std::int32_t START_FORCE_UPDATE = 6;
    static constexpr std::int32_t CANCEL_NORMAL_UPDATE = 7;
    static constexpr std::int32_t CANCEL_FORCE_UPDATE = 8;
    static constexpr std::int32_t DOWNLOAD_FAIL = -6;
    static constexpr std::int32_t DOWNLOAD_RETRY = 9;
    static constexpr std::int32_t DOWNLOAD_SUCC = 10;
    // Negative despite the finished download, so a sign test groups it with the failures.
    static constexpr std::int32_t DOWNLOAD_SUCC_BUT_VERIFY_FAIL = -7;
};

}  // namespace ZephSDK
