/*
 * Checks text formatting at two levels: Format fills numbered items in braces, and FormatNumber
 * turns one number into text by a format string. An item's part after the colon is such a format
 * string, and its width is applied to the finished text. Tables of value, format and expected text
 * cover integers and doubles. Separate checks cover what depends on the argument's own type, such
 * as hex of negative numbers and the short form of floats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/text/Format.h"

using engine::Format;
using engine::FormatException;
using engine::FormatNumber;

namespace {

TEST(Format, CompositeItemsAndEscapes) {
    EXPECT_EQ(Format("wss://{0}/s{1}", "game.vorn.test", 8001), "wss://game.vorn.test/s8001");
    EXPECT_EQ(Format("{1}-{0}-{1}", "a", "b"), "b-a-b");
    EXPECT_EQ(Format("{{{0}}}", 5), "{5}");
    EXPECT_EQ(Format("}}{{"), "}{");
    EXPECT_EQ(Format("{0}MB", FormatNumber(12.345, "F1")), "12.3MB");
    EXPECT_EQ(Format("{0} {1} {2}", true, false, 'c'), "True False c");
    EXPECT_EQ(Format("{0}|{1}", std::string("s"), std::string_view("v")), "s|v");
    // A positive width pads on the left, a negative one on the right, and text longer than the
    // width is kept whole.
    EXPECT_EQ(Format("[{0,5}] [{0,-5}] [{1,3}]", 42, "abcdef"), "[   42] [42   ] [abcdef]");
    EXPECT_EQ(Format("[{0,4}]", "中文"), "[  中文]");  // alignment counts characters
    // Spaces are allowed after the index and around the width. D2 makes "07" first, then the width
    // of 4 adds two spaces.
    EXPECT_EQ(Format("{0 , 4 :D2}", 7), "  07");
    const char* none = nullptr;
    EXPECT_EQ(Format("<{0}>", none), "<>");
    EXPECT_EQ(Format("no items"), "no items");
}

TEST(Format, MalformedThrowsAndTryFormatFails) {
    // The one argument is 1, so {1} fails for an index past the arguments, {0:Q} for an unknown
    // specifier and { 0} for a space before the index.
    const char* bad[] = {"{",   "}",    "{0",    "{0,}", "{a}",       "{0:x{}",
                         "{1}", "{ 0}", "{0,-}", "x}y",  "{1000000}", "{0:Q}"};
    for (const char* f : bad) {
        EXPECT_THROW(Format(f, 1), FormatException) << f;
        std::string out = "kept";
        EXPECT_FALSE(engine::TryFormat(out, f, 1)) << f;
        // A failed TryFormat leaves the caller's text as it was, with no partly built result.
        EXPECT_EQ(out, "kept");
    }
    std::string out;
    EXPECT_TRUE(engine::TryFormat(out, "{0:x8}", 255));
    EXPECT_EQ(out, "000000ff");
    EXPECT_THROW(Format("{0:D}", 1.5), FormatException);
    EXPECT_THROW(Format("{0:F1000}", 1.5), FormatException);  // refused rather than a huge allocation
}

struct IntCase {
    std::int64_t value;
    const char* format;
    const char* expected;
};

TEST(Format, IntegerSpecifiers) {
    // In "#,##0," the last comma divides by 1000: 1234567 becomes 1234.567 and rounds to 1,235. In
    // "0;(0)" the second section formats negatives without their sign, so -3 gives (3). The last
    // row is the lowest int64, whose positive counterpart does not fit the type.
    const IntCase cases[] = {
        {255, "x", "ff"},
        {255, "X", "FF"},
        {255, "x8", "000000ff"},
        {0x1234ABCD, "X8", "1234ABCD"},
        {0, "x8", "00000000"},
        {7, "D4", "0007"},
        {-7, "D4", "-0007"},
        {12345, "D2", "12345"},
        {1234567, "N0", "1,234,567"},
        {-1234, "N2", "-1,234.00"},
        {999, "N0", "999"},
        {5, "F2", "5.00"},
        {5, "0000", "0005"},
        {12345, "0000", "12345"},
        {-5, "000", "-005"},
        {0, "#", ""},
        {12, "#.##", "12"},
        {1234, "#,##0", "1,234"},
        {1234567, "#,##0,", "1,235"},
        {5, "0%", "500%"},
        {42, "", "42"},
        {42, "G", "42"},
        {12345, "G3", "1.23E+04"},
        {12345, "E2", "1.23E+004"},
        {-3, "0;(0)", "(3)"},
        {0, "0;-0;zero", "zero"},
        {123, "'#'0", "#123"},
        {123, "\\#0", "#123"},
        {1, "P0", "100 %"},
        {1234, "C",
         "\xC2\xA4"
         "1,234.00"},
        {std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    // Negative values in hex are two's complement of their own type's size.
    EXPECT_EQ(FormatNumber(std::int32_t{-1}, "x8"), "ffffffff");
    EXPECT_EQ(FormatNumber(std::int32_t{-1}, "x"), "ffffffff");
    EXPECT_EQ(FormatNumber(std::int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(FormatNumber(std::int16_t{-2}, "x"), "fffe");
    // The value is taken at its own 8 bits, ff, and then padded with zeros; the sign is not
    // extended into the added digits.
    EXPECT_EQ(FormatNumber(std::int8_t{-1}, "x4"), "00ff");
    EXPECT_EQ(FormatNumber(std::uint32_t{0xDEADBEEF}, "x8"), "deadbeef");
    EXPECT_EQ(Format("{0:x8}", std::uint32_t{0xCBF43926}), "cbf43926");  // CRC text form
}

struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(Format, FloatingPointSpecifiers) {
    // Exact ties round away from zero: 2.5 gives 3 and -2.5 gives -3. 1.005 is stored slightly
    // below its written value, so F2 gives 1.00, while the custom "0.00" gives 1.01. A negative
    // that rounds to zero loses its sign under a custom format, as -0.001 does.
    const DoubleCase cases[] = {
        {12.34, "F1", "12.3"},
        {0.25, "F1", "0.3"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {1.005, "F2", "1.00"},
        {0.125, "F2", "0.13"},
        {99.95, "F1", "100.0"},
        {0.0, "F2", "0.00"},
        {1234567.891, "N2", "1,234,567.89"},
        {0.5, "N0", "1"},
        {1e21, "F0", "1000000000000000000000"},
        {0.1, "F20", "0.10000000000000000555"},
        {3.14159, "0.00", "3.14"},
        {3.14159, "#.##", "3.14"},
        {0.5, "#.##", ".5"},
        {0.0, "#.##", ""},
        {2.0, "0.##", "2"},
        {2.5, "0.0#", "2.5"},
        {1.005, "0.00", "1.01"} /* rounded to 15 digits first, as .NET */,
        {0.456, "0%", "46%"},
        {-0.001, "0.00", "0.00"},
        {1234.5, "#,##0.0", "1,234.5"},
        {12345.678, "0.###E+0", "1.235E+4"},
        {0.000123, "0.0E00", "1.2E-04"},
        {1234.5678, "E3", "1.235E+003"},
        {-1234.5678, "e2", "-1.23e+003"},
        {0.1234, "P1", "12.3 %"},
        {1234.5678, "G6", "1234.57"},
        {0.00001234, "G3", "1.23E-05"},
        {123456789.0, "G5", "1.2346E+08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(Format, ShortestRoundTripForm) {
    // Without a precision the shortest digits that read back as the same value are used. The
    // exponent form starts at 1e15 upwards and below 0.0001, negative zero keeps its sign, and
    // infinity ignores the specifier.
    const DoubleCase cases[] = {
        {0.1, "", "0.1"},
        {1.0 / 3.0, "", "0.3333333333333333"},
        {1e21, "", "1E+21"},
        {1e15, "", "1E+15"},
        {1e14, "", "100000000000000"},
        {123456789012345680.0, "", "1.2345678901234568E+17"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {-60.0, "", "-60"},
        {0.0, "", "0"},
        {-0.0, "", "-0"},
        {5e-324, "", "5E-324"},
        {1.7976931348623157e308, "R", "1.7976931348623157E+308"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {100.0, "G", "100"},
        {1.5, "g", "1.5"},
        {std::numeric_limits<double>::infinity(), "", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "F2", "-Infinity"},
        {std::nan(""), "", "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.format;
    // Floats print their own shortest form, not the double's.
    EXPECT_EQ(FormatNumber(0.1f), "0.1");
    // Floats change to the exponent form sooner than doubles: 1e7f already uses it, while 1234567
    // is still written out.
    EXPECT_EQ(FormatNumber(1e7f), "1E+07");
    EXPECT_EQ(FormatNumber(1234567.0f), "1234567");
    EXPECT_EQ(Format("{0}|{1}", 0.1f, 0.1), "0.1|0.1");
    // Fixed decimals show the float's stored value, a little above 0.1, which the short form
    // hides.
    EXPECT_EQ(FormatNumber(0.1f, "F10"), "0.1000000015");
}

// Shows that a type outside the library can be an argument when it has a ToString method.
struct Named {
    std::string ToString() const { return "named"; }
};

TEST(Format, ObjectsWithToString) {
    EXPECT_EQ(Format("<{0}>", Named{}), "<named>");
}

}  // namespace
