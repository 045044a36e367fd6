/*
 * Thin static forwards for the resource manager: the masking goes to ContentMask, the XOR and line
 * splitting to FirstUtil. Only the bundle path and the file-time count are worked out here.
 */
#include "shell/common/Util.h"

#include <chrono>

#include "engine/app/Application.h"
#include "engine/core/Settings.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/content/ContentMask.h"

namespace vorn {

// Reads both constants from the current settings at each call. The casts wrap modulo 2^32, so a
// setting of -1 becomes 4294967295.
void Util::_MaskData(std::span<std::uint8_t> data) {
    const auto& settings = engine::Settings::Current();
    _MaskData(data, static_cast<std::uint32_t>(settings.GetInt("content.mask_multiplier")),
              static_cast<std::uint32_t>(settings.GetInt("content.mask_increment")));
}

void Util::_MaskData(std::span<std::uint8_t> data, std::uint32_t multiplier, std::uint32_t increment) {
    ContentMask::Mask(data, multiplier, increment);
}

void Util::SimpleXor(std::span<std::uint8_t> data, std::uint8_t key) { FirstUtil::SimpleXor(data, key); }

std::vector<std::string> Util::ReadAllLines(std::string_view txt) { return FirstUtil::ReadAllLines(txt); }

std::string Util::GetStreamingAssetsPathABLoad() {
    return "jar:file://" + engine::Application::dataPath() + "!/assets/Android/";
}

long long Util::FileTimeSeconds() {
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    // Shifts the start of the count from 1970 to 1601: Unix time 0 gives 11644473600. Calls within
    // one second return the same number.
    return sinceEpoch.count() + kSecondsFrom1601To1970;
}

}  // namespace vorn
