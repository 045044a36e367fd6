/*
 * Wraps zlib's crc32 for whole buffers and for content read in pieces, and formats the result. Of
 * is Update started from zlib's initial value, so both give the same checksum for the same bytes.
 */
#include "shell/common/content/ContentCrc.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vorn {

const std::uint32_t* ContentCrc::Table() {
    // The cast below is valid only while zlib's table element is as wide as uint32_t.
    static_assert(sizeof(z_crc_t) == sizeof(std::uint32_t));
    return reinterpret_cast<const std::uint32_t*>(get_crc_table());
}

std::uint32_t ContentCrc::Of(std::span<const std::uint8_t> bytes) {
    return Update(static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0)), bytes);
}

std::uint32_t ContentCrc::Update(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    uLong value = crc;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    // zlib takes the length as uInt; feed very large buffers in pieces.
    while (left > 0) {
        const auto n = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
        value = crc32(value, p, n);
        p += n;
        left -= n;
    }
    return static_cast<std::uint32_t>(value);
}

std::string ContentCrc::Text(std::uint32_t crc) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(8, '0');
    // Fills from the right, lowest four bits last in the text: 0x1A2B gives "00001a2b". All eight
    // places are written, so the width is fixed.
    for (int i = 7; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kHex[crc & 0xF];
        crc >>= 4;
    }
    return text;
}

}  // namespace vorn
