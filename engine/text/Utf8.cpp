/*
 * Reads and writes UTF-8 one code point at a time. Decode is the base: ToAscii and ToValid advance
 * by the length it returns, which is at least 1 before the end of the text, so their loops finish
 * on malformed input too. PreviousStart steps backwards by trying Decode at earlier positions, and
 * Append encodes in the other direction.
 */
#include "engine/text/Utf8.h"

namespace engine::utf8 {

CodePoint Decode(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {};
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t need = 0;
    char32_t value = 0;
    // The smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        need = 1, value = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2, value = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3, value = b0 & 0x07, minimum = 0x10000;
    } else {
        return {b0, 1, false};
    }
    // A sequence cut off by the end of the text yields just its first byte; the caller meets the
    // remaining bytes on later steps.
    if (pos + need >= text.size()) return {b0, 1, false};
    for (std::size_t i = 1; i <= need; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) return {b0, 1, false};
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {b0, 1, false};
    return {value, need + 1, true};
}

std::size_t PreviousStart(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    // A valid sequence is at most four bytes; look for a start whose sequence ends exactly at pos.
    for (std::size_t back = 2; back <= 4 && back <= pos; ++back) {
        const auto cp = Decode(text, pos - back);
        if (cp.valid && cp.length == back) return pos - back;
    }
    // Reached for ASCII and for stray bytes, both one byte long.
    return pos - 1;
}

void Append(std::string& out, char32_t value) {
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        // U+00E9 splits into 3 and 0x29, giving C3 A9.
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

std::string ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const CodePoint c = Decode(text, pos);
        // A stray byte has a value of 0x80 or more, so it becomes '?' without a check of valid.
        out.push_back(c.value < 0x80 ? static_cast<char>(c.value) : '?');
        pos += c.length;
    }
    return out;
}

std::string ToValid(std::string_view text) {
    std::string out;
    // Only a starting size: each replaced byte grows to three.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const CodePoint cp = Decode(text, pos);
        if (cp.valid) out.append(text.substr(pos, cp.length));
        else Append(out, 0xFFFD);
        pos += cp.length;
    }
    return out;
}

}  // namespace engine::utf8
