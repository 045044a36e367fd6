/*
 * Checks UTF-8 decoding, backward stepping, encoding and ASCII reduction against literal byte
 * strings. Malformed bytes count one at a time whether decoding, walking back or writing ASCII.
 * Each test stands alone.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
    std::string text;
    // For a malformed row, the raw first byte, paired with length 1.
    char32_t value;
    std::size_t length;
    bool valid;
};

TEST(Utf8, DecodesValidAndRefusesMalformedSequences) {
    // The last row splits its literal because A is a hex digit and would be absorbed into the \xE4
    // escape.
    const DecodeCase cases[] = {
        {"A", U'A', 1, true},
        {"\xC3\xA4", U'ä', 2, true},
        {"\xE4\xB8\xAD", U'中', 3, true},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
        {"\xC0\xAF", 0xC0, 1, false},          // overlong "/"
        {"\xED\xA0\x80", 0xED, 1, false},      // surrogate
        {"\xF4\x90\x80\x80", 0xF4, 1, false},  // past U+10FFFF
        {"\xE4\xB8", 0xE4, 1, false},          // cut short
        {"\x80", 0x80, 1, false},              // stray continuation byte
        {"\xE4" "A", 0xE4, 1, false},
    };
    for (const auto& c : cases) {
        const auto cp = engine::utf8::Decode(c.text, 0);
        EXPECT_EQ(cp.value, c.value) << c.text;
        EXPECT_EQ(cp.length, c.length) << c.text;
        EXPECT_EQ(cp.valid, c.valid) << c.text;
    }
    // At the end of the text the length is 0, so a loop advancing by length must test for the end
    // itself.
    EXPECT_EQ(engine::utf8::Decode("", 0).length, 0u);
}

TEST(Utf8, WalksBackwardsOverWholeCharacters) {
    // Characters start at 0, 1 and 4; the stray byte is at 8, beyond the four bytes that 0xF0
    // claims.
    const std::string text = "a\xE4\xB8\xAD\xF0\x9F\x98\x80\x80";
    EXPECT_EQ(engine::utf8::PreviousStart(text, text.size()), 8u);  // the stray byte alone
    EXPECT_EQ(engine::utf8::PreviousStart(text, 8), 4u);
    EXPECT_EQ(engine::utf8::PreviousStart(text, 4), 1u);
    EXPECT_EQ(engine::utf8::PreviousStart(text, 1), 0u);
}

TEST(Utf8, EncodesEveryLengthAndReplacesInvalidValues) {
    std::string out;
    for (char32_t c : {U'A', U'ä', U'中', U'\U0001F600'}) engine::utf8::Append(out, c);
    EXPECT_EQ(out, "A\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80");
    out.clear();
    // A surrogate and the first value past U+10FFFF each become U+FFFD, bytes EF BF BD.
    engine::utf8::Append(out, 0xD800);
    engine::utf8::Append(out, 0x110000);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, ToAsciiWritesOneQuestionMarkPerCharacterOutsideAscii) {
    EXPECT_EQ(engine::utf8::ToAscii(""), "");
    EXPECT_EQ(engine::utf8::ToAscii("version=1.0\n"), "version=1.0\n");
    EXPECT_EQ(engine::utf8::ToAscii("a\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80z"), "a???z");
    EXPECT_EQ(engine::utf8::ToAscii("x\x80\xFFy"), "x??y");  // stray bytes
}

}  // namespace
