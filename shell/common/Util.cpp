#include "shell/common/Util.h"

#include <chrono>

#include "engine/app/Application.h"
#include "engine/core/Settings.h"
#include "shell/common/FirstUtil.h"

namespace vorn {

void Util::_MaskData(std::span<std::uint8_t> data) {
    const auto& settings = engine::Settings::Current();
    _MaskData(data, static_cast<std::uint32_t>(settings.GetInt("content.mask_multiplier")),
              static_cast<std::uint32_t>(settings.GetInt("content.mask_increment")));
}

void Util::_MaskData(std::span<std::uint8_t> data, std::uint32_t multiplier, std::uint32_t increment) {
    if (data.size() <= 4) return;  // nothing but the seed
    std::uint32_t state = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                          (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    for (std::size_t i = 4; i < data.size(); ++i) {
        const std::size_t lane = i % 4;
        if (lane == 0) state = state * multiplier + increment;  // unsigned: wraps modulo 2^32
        data[i] ^= static_cast<std::uint8_t>(state >> (8 * lane));
    }
}

void Util::SimpleXor(std::span<std::uint8_t> data, std::uint8_t key) { FirstUtil::SimpleXor(data, key); }

std::vector<std::string> Util::ReadAllLines(std::string_view txt) { return FirstUtil::ReadAllLines(txt); }

std::string Util::GetStreamingAssetsPathABLoad() {
    return "jar:file://" + engine::Application::dataPath() + "!/assets/Android/";
}

long long Util::FileTimeSeconds() {
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    const auto unix =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return unix.count() + kSecondsFrom1601To1970;
}

}  // namespace vorn
