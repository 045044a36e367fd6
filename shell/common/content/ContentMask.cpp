/*
 * Scrambles byte buffers in place by XOR, so a second run with the same parameters restores them.
 * Mask draws its bytes from a generator seeded by the buffer itself; SimpleXor alternates two
 * fixed bytes.
 */
#include "shell/common/content/ContentMask.h"

namespace vorn {

void ContentMask::Mask(std::span<std::uint8_t> data, std::uint32_t multiplier, std::uint32_t increment) {
    if (data.size() <= 4) return;  // nothing but the seed
    std::uint32_t state = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                          (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    for (std::size_t i = 4; i < data.size(); ++i) {
        const std::size_t lane = i % 4;
        // Index 4 already advances the state, so the seed itself is not used as mask. With seed 1,
        // multiplier 3 and increment 1, bytes 4 to 7 use state 4 and bytes 8 to 11 use 13.
        if (lane == 0) state = state * multiplier + increment;  // unsigned: wraps modulo 2^32
        data[i] ^= static_cast<std::uint8_t>(state >> (8 * lane));
    }
}

void ContentMask::SimpleXor(std::span<std::uint8_t> data, std::uint8_t key) {
    const std::uint8_t even = key;
    // 255 + 1 would wrap to 0, and XOR with 0 would leave the odd bytes unchanged.
    const std::uint8_t odd = key == 255 ? 1 : static_cast<std::uint8_t>(key + 1);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] ^= (i % 2 == 0) ? even : odd;
}

}  // namespace vorn
