#pragma once
// Static helpers of the boot code. This file holds the pure pieces that the content packer shares:
// CRC-32 with its text form, the package scrambler and line splitting.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class FirstUtil {
public:
    // The CRC-32 table (zlib's, built once by zlib itself).
    static const std::uint32_t* MakeCRC32Table();
    // CRC-32 of zlib / IEEE 802.3; 0 for no bytes.
    static std::uint32_t CRC32(std::span<const std::uint8_t> bytes);
    // CRC-32 of the UTF-8 bytes of a text, as its eight-digit text.
    static std::string Crc32(std::string_view c);
    // A CRC value as eight lower-case hexadecimal digits with leading zeros.
    static std::string CrcText(std::uint32_t crc);
    static std::string CrcText(std::span<const std::uint8_t> bytes) { return CrcText(CRC32(bytes)); }

    // Package scrambler: even indices XOR key, odd indices XOR key + 1 (key 255 gives 1). Its own inverse.
    static void SimpleXor(std::span<std::uint8_t> data, std::uint8_t key);

    // Pieces of a text split at "\r" and "\n", empty pieces dropped; empty for an empty text.
    static std::vector<std::string> ReadAllLines(std::string_view txt);
};

}  // namespace vorn
