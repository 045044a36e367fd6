#pragma once
// The two byte scramblers content goes through between vorn-pack and the shell. Both are their own inverse
// and work in place.
#include <cstdint>
#include <span>

namespace vorn {

class ContentMask {
public:
    // Masking of the script bundles: the first four bytes (little-endian) seed a 32-bit linear congruential
    // generator whose state bytes are XORed over the rest, the state advancing at every index that is a
    // multiple of four. The first four bytes stay as they are.
    static void Mask(std::span<std::uint8_t> data, std::uint32_t multiplier, std::uint32_t increment);
    // Package scrambler: even indices XOR key, odd indices XOR key + 1 (key 255 gives 1).
    static void SimpleXor(std::span<std::uint8_t> data, std::uint8_t key);
};

}  // namespace vorn
