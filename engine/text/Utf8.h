#pragma once
// UTF-8 walking for the string helpers and text layout. Malformed input never stops a walk: a byte that
// does not start a valid sequence is returned as a code point of its own (0x80..0xFF), one byte long,
// so every byte of a text is visited exactly once and nothing is lost when a text is rebuilt.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;  // bytes taken from the text; 0 only at the end of the text
    bool valid = false;      // false for a stray byte, which is then `value` with `length` 1
};

// The code point starting at `pos`.
CodePoint Decode(std::string_view text, std::size_t pos);
// The start of the code point ending just before `pos` (pos > 0).
std::size_t PreviousStart(std::string_view text, std::size_t pos);
// Appends the UTF-8 form of a code point (values above U+10FFFF and surrogates become U+FFFD).
void Append(std::string& out, char32_t value);
// The text with every byte that starts no valid sequence replaced by U+FFFD, so JSON can carry it.
std::string ToValid(std::string_view text);
// The text as ASCII, as the .NET ASCII encoder writes it: one "?" for every character outside ASCII (and
// for every stray byte).
std::string ToAscii(std::string_view text);

}  // namespace engine::utf8
