#include "shell/common/FirstUtil.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vorn {

const std::uint32_t* FirstUtil::MakeCRC32Table() {
    static_assert(sizeof(z_crc_t) == sizeof(std::uint32_t));
    return reinterpret_cast<const std::uint32_t*>(get_crc_table());
}

std::uint32_t FirstUtil::CRC32(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    // zlib takes the length as uInt; feed very large buffers in pieces.
    while (left > 0) {
        const auto n = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, p, n);
        p += n;
        left -= n;
    }
    return static_cast<std::uint32_t>(crc);
}

std::string FirstUtil::Crc32(std::string_view c) {
    return CrcText(CRC32({reinterpret_cast<const std::uint8_t*>(c.data()), c.size()}));
}

std::string FirstUtil::CrcText(std::uint32_t crc) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kHex[crc & 0xF];
        crc >>= 4;
    }
    return text;
}

void FirstUtil::SimpleXor(std::span<std::uint8_t> data, std::uint8_t key) {
    const std::uint8_t even = key;
    const std::uint8_t odd = key == 255 ? 1 : static_cast<std::uint8_t>(key + 1);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] ^= (i % 2 == 0) ? even : odd;
}

std::vector<std::string> FirstUtil::ReadAllLines(std::string_view txt) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= txt.size(); ++i) {
        if (i == txt.size() || txt[i] == '\r' || txt[i] == '\n') {
            if (i > start) lines.emplace_back(txt.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

}  // namespace vorn
