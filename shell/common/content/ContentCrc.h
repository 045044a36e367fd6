#pragma once
// CRC-32 of content files and its text form, as the file lists carry it. Shared by the shell (boot, resource
// manager) and vorn-pack, so it holds no state and needs no engine.
#include <cstdint>
#include <span>
#include <string>

namespace vorn {

class ContentCrc {
public:
    // CRC-32 of zlib / IEEE 802.3 (reflected, preset to all ones, complemented); 0 for no bytes.
    static std::uint32_t Of(std::span<const std::uint8_t> bytes);
    // Continues `crc` (a value returned by Of or Update) over more bytes, for content read in pieces.
    static std::uint32_t Update(std::uint32_t crc, std::span<const std::uint8_t> bytes);
    // The value as eight lower-case hexadecimal digits with leading zeros.
    static std::string Text(std::uint32_t crc);
    static std::string TextOf(std::span<const std::uint8_t> bytes) { return Text(Of(bytes)); }
    // The 256-entry table (zlib's, built once by zlib itself).
    static const std::uint32_t* Table();
};

}  // namespace vorn
