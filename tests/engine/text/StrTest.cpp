/*
 * Checks the string helpers on UTF-8 text: splitting, trimming, case mapping, comparing,
 * searching, replacing, joining and number parsing. Tables of input and expected result carry most
 * of the splitting and parsing cases, and single checks cover the edges. Separators and trim sets
 * are matched by whole code points, while IndexOf reports byte offsets. Comparisons are ordinal
 * unless OrdinalIgnoreCase is passed. The parsers report failure by their return value and set the
 * output to zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/text/Str.h"

using engine::SplitOptions;
using engine::Str;
using engine::StringComparison;
using Pieces = std::vector<std::string>;

namespace {

constexpr auto kRemove = SplitOptions::RemoveEmptyEntries;
constexpr auto kTrim = SplitOptions::TrimEntries;

// A count of -1 means no limit and 0 gives no pieces. Otherwise it is the highest number of
// pieces, and the last one keeps the rest of the text with its separators.
struct SplitCase {
    std::string text;
    char separator;
    int count;
    SplitOptions options;
    Pieces expected;
};

TEST(StrSplit, AtOneCharacterWithCountsAndOptions) {
    // Three separators make four pieces, so ",,," gives four empty texts, and an empty text gives
    // one. Trimming comes before the test for emptiness: in " a , ,b " the middle piece becomes
    // empty and is then dropped when both options are set.
    const SplitCase cases[] = {
        {"a,b,c", ',', -1, SplitOptions::None, {"a", "b", "c"}},
        {"a,,b,", ',', -1, SplitOptions::None, {"a", "", "b", ""}},
        {"a,,b,", ',', -1, kRemove, {"a", "b"}},
        {",,,", ',', -1, kRemove, {}},
        {",,,", ',', -1, SplitOptions::None, {"", "", "", ""}},
        {"", ',', -1, SplitOptions::None, {""}},
        {"", ',', -1, kRemove, {}},
        {"abc", ',', -1, SplitOptions::None, {"abc"}},
        {"key=value=more", '=', 2, SplitOptions::None, {"key", "value=more"}},
        {"a,,b,c", ',', 2, kRemove, {"a", "b,c"}},  // empties skipped before the rest piece
        {",a,b", ',', 2, kRemove, {"a", "b"}},
        {"a,b,c", ',', 1, SplitOptions::None, {"a,b,c"}},
        {"a,b,c", ',', 0, SplitOptions::None, {}},
        {"a,b", ',', 10, SplitOptions::None, {"a", "b"}},
        {" a , ,b ", ',', -1, kTrim, {"a", "", "b"}},
        {" a , ,b ", ',', -1, kTrim | kRemove, {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str::Split(c.text, c.separator, c.count, c.options), c.expected)
            << "'" << c.text << "' count " << c.count;
    }
    EXPECT_EQ(Str::Split("x|y", '|'), (Pieces{"x", "y"}));
}

TEST(StrSplit, AtAnyOfSeveralCharacters) {
    // Lines of a text file: "\r", "\n" or both, empty lines dropped.
    EXPECT_EQ(Str::SplitAny("one\r\ntwo\n\nthree\r", "\r\n", kRemove), (Pieces{"one", "two", "three"}));
    EXPECT_EQ(Str::SplitAny("a;b|c,d", ";|,"), (Pieces{"a", "b", "c", "d"}));
    // The limit of 2 is reached after "a", so the "|" stays inside the last piece.
    EXPECT_EQ(Str::SplitAny("a;b|c", ";|", 2), (Pieces{"a", "b|c"}));
    // An empty set splits at white space, Unicode spaces included.
    EXPECT_EQ(Str::SplitAny("a b\tc\xE3\x80\x80"
                            "d",
                            ""),
              (Pieces{"a", "b", "c", "d"}));
    // Separators and text are compared by code point: the full-width comma is one separator.
    EXPECT_EQ(Str::SplitAny("甲，乙,丙", "，,"), (Pieces{"甲", "乙", "丙"}));
    // A multi-byte character sharing a lead byte with the separator is not cut.
    EXPECT_EQ(Str::SplitAny("中文", "丈"), (Pieces{"中文"}));
}

TEST(StrSplit, AtSeparatorTexts) {
    // The four signs in a row are two separators side by side, with an empty piece between them.
    EXPECT_EQ(Str::Split("a@@b@@@@c", std::string_view("@@")), (Pieces{"a", "b", "", "c"}));
    EXPECT_EQ(Str::Split("a@@b@@@@c", std::string_view("@@"), kRemove), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(Str::Split("a@@b@@c", std::string_view("@@"), 2), (Pieces{"a", "b@@c"}));
    EXPECT_EQ(Str::Split("a b", std::string_view("")), (Pieces{"a b"}));  // empty separator: no split
    // At X the whole "XY" matches and is consumed, so its Y does not split a second time.
    EXPECT_EQ(Str::Split("aXYbYc", {"XY", "Y"}), (Pieces{"a", "b", "c"}));
    // At the start both separators match, and "ab" wins by its place in the list although "abc" is
    // longer. That leaves "c" between the two matches and an empty piece at each end.
    EXPECT_EQ(Str::Split("abcab", {"ab", "abc"}), (Pieces{"", "c", ""}));  // first listed wins
    // An empty list splits at white space, unlike the empty separator text above, which does not
    // split at all.
    EXPECT_EQ(Str::Split("a b  c", {}, kRemove), (Pieces{"a", "b", "c"}));
}

TEST(StrTrim, WhiteSpaceAndGivenCharacters) {
    const std::pair<std::string, std::string> white[] = {
        {"  a b  ", "a b"},
        {"\t\r\n x \v\f", "x"},
        {"", ""},
        {"   ", ""},
        {"\xC2\xA0"
         "a"
         "\xE3\x80\x80",
         "a"},  // no-break space, ideographic space
        {"\xE4\xB8\xAD ", "\xE4\xB8\xAD"},
    };
    for (const auto& [in, out] : white) EXPECT_EQ(Str::Trim(in), out) << in;
    EXPECT_EQ(Str::TrimStart("  a  "), "a  ");
    EXPECT_EQ(Str::TrimEnd("  a  "), "  a");
    EXPECT_EQ(Str::Trim("xxaxbxx", 'x'), "axb");
    // The second argument is a set, not a suffix or prefix: quotes and brackets are removed in
    // whatever order they stand at the ends.
    EXPECT_EQ(Str::Trim("\"[a]\"", "\"[]"), "a");
    EXPECT_EQ(Str::TrimEnd("1.2000", "0"), "1.2");
    EXPECT_EQ(Str::TrimStart("0012", '0'), "12");
    EXPECT_EQ(Str::Trim("  a  ", ""), "a");  // empty set: white space
    EXPECT_EQ(Str::Trim("【标题】", "【】"), "标题");
    // Trimming a byte that only begins a multi-byte character must not cut the character.
    EXPECT_EQ(Str::Trim("\xE4\xB8\xAD", "\xE4"), "\xE4\xB8\xAD");
}

TEST(StrCase, InvariantMappingKeepsOtherBytes) {
    EXPECT_EQ(Str::ToLowerInvariant("ABC-xyz_09"), "abc-xyz_09");
    EXPECT_EQ(Str::ToUpperInvariant("share_ext"), "SHARE_EXT");
    EXPECT_EQ(Str::ToLowerInvariant("中文ABC"), "中文abc");
    EXPECT_EQ(Str::ToLowerInvariant("ÄÖÜ"), "äöü");
    EXPECT_EQ(Str::ToLowerInvariant("I"), "i");  // invariant, not Turkish
    // Holds a byte that is never valid in UTF-8 and a character cut short after two bytes. Both
    // must come through unchanged, and the letters around them are still mapped. The literal is
    // split so that "B" is not read as another hex digit.
    const std::string broken =
        "A\xFF\xE4\xB8"
        "B";
    EXPECT_EQ(Str::ToLowerInvariant(broken),
              "a\xFF\xE4\xB8"
              "b");
}

TEST(StrCompare, OrdinalAndIgnoreCase) {
    EXPECT_TRUE(Str::Equals("Abc", "Abc"));
    EXPECT_FALSE(Str::Equals("Abc", "abc"));
    EXPECT_TRUE(Str::Equals("Abc", "aBC", StringComparison::OrdinalIgnoreCase));
    EXPECT_TRUE(Str::Equals("ÄB", "äb", StringComparison::OrdinalIgnoreCase));
    // Equal up to the shorter length is not enough; the longer text makes them differ.
    EXPECT_FALSE(Str::Equals("ab", "abc", StringComparison::OrdinalIgnoreCase));

    // Ordinal version comparison as the boot does it: "1.0.10" is lower than "1.0.9".
    EXPECT_LT(Str::Compare("1.0.10", "1.0.9"), 0);
    EXPECT_GT(Str::Compare("b", "a"), 0);
    EXPECT_EQ(Str::Compare("same", "same"), 0);
    EXPECT_LT(Str::Compare("ab", "abc"), 0);
    EXPECT_LT(Str::Compare("B", "a"), 0);  // upper case first in ordinal order
    EXPECT_GT(Str::Compare("B", "a", StringComparison::OrdinalIgnoreCase), 0);
    // UTF-16 order: U+1F600 (a surrogate pair) sorts before U+FF01, unlike UTF-8 byte order.
    EXPECT_LT(Str::Compare("\xF0\x9F\x98\x80", "\xEF\xBC\x81"), 0);
    // The first surrogate of U+1F600 is D83D, below FF01, whereas in UTF-8 its first byte F0 is
    // above EF.
    EXPECT_GT(Str::Compare("\xEF\xBC\x81", "\xF0\x9F\x98\x80"), 0);

    // Hash and equality must ignore case in the same way; otherwise equal keys could fall into
    // different buckets and the lookup would miss.
    std::unordered_map<std::string, int, engine::OrdinalIgnoreCaseHash, engine::OrdinalIgnoreCaseEqual> map;
    map["Share_Ext"] = 1;
    EXPECT_EQ(map.count("SHARE_EXT"), 1u);
    std::map<std::string, int, engine::OrdinalIgnoreCaseLess> ordered{{"b", 2}, {"A", 1}};
    EXPECT_EQ(ordered.begin()->first, "A");
    // "A" comes before "b" in plain ordinal order too, so it is this lookup that shows the map
    // ignoring case.
    EXPECT_EQ(ordered.count("B"), 1u);
}

TEST(StrSearch, StartsEndsContainsIndexOf) {
    EXPECT_TRUE(Str::StartsWith("jar:file://x", "jar:"));
    EXPECT_FALSE(Str::StartsWith("ja", "jar:"));
    EXPECT_TRUE(Str::StartsWith("HTTP://x", "http://", StringComparison::OrdinalIgnoreCase));
    EXPECT_TRUE(Str::EndsWith("a.unity3d", ".unity3d"));
    EXPECT_TRUE(Str::EndsWith("A.TXT", ".txt", StringComparison::OrdinalIgnoreCase));
    EXPECT_FALSE(Str::EndsWith("txt", ".txt", StringComparison::OrdinalIgnoreCase));
    EXPECT_TRUE(Str::Contains("key@@sub", "@@"));
    EXPECT_TRUE(Str::Contains("KEY", "ey", StringComparison::OrdinalIgnoreCase));
    EXPECT_TRUE(Str::StartsWith("#name", '#'));

    EXPECT_EQ(Str::IndexOf("a=b=c", '='), 1);
    // The search starts at byte 2, but the result still counts from the start of the text.
    EXPECT_EQ(Str::IndexOf("a=b=c", '=', 2), 3);
    EXPECT_EQ(Str::IndexOf("a=b", '#'), -1);
    EXPECT_EQ(Str::IndexOf("abcabc", "ca"), 2);
    EXPECT_EQ(Str::IndexOf("abc", ""), 0);
    // An empty text is found at the start position itself, even when that is the end of the text.
    // A start beyond the end, as in the next check, finds nothing.
    EXPECT_EQ(Str::IndexOf("abc", "", 3), 3);
    EXPECT_EQ(Str::IndexOf("abc", "a", 4), -1);
    EXPECT_EQ(Str::IndexOf("xxAbC", "abc", 0, StringComparison::OrdinalIgnoreCase), 2);
    // Each of the two Chinese characters takes three bytes, so the match begins at 6.
    EXPECT_EQ(Str::IndexOf("中文abc", "ABC", 0, StringComparison::OrdinalIgnoreCase), 6);  // byte offset
    EXPECT_EQ(Str::LastIndexOf("a/b/c", '/'), 3);
    EXPECT_EQ(Str::LastIndexOf("abcabc", "abc"), 3);
    EXPECT_EQ(Str::LastIndexOf("abc", ""), 3);
    EXPECT_EQ(Str::LastIndexOf("abc", "x"), -1);
    EXPECT_EQ(Str::IndexOfAny("ab;c|d", ";|"), 2);
    EXPECT_EQ(Str::Substring("abcdef", 2, 3), "cde");
    // A length that runs past the end is cut to what is there, and a start past the end gives an
    // empty text instead of an error.
    EXPECT_EQ(Str::Substring("abc", 2, 100), "c");
    EXPECT_EQ(Str::Substring("abc", 9), "");
}

TEST(StrReplaceJoin, AllOccurrencesAndSeparators) {
    EXPECT_EQ(Str::Replace("iPhone OS iPhone", "iPhone", "iOS"), "iOS OS iOS");
    EXPECT_EQ(Str::Replace("aaa", "aa", "b"), "ba");  // left to right, no overlap
    EXPECT_EQ(Str::Replace("a b c", " ", ""), "abc");
    EXPECT_EQ(Str::Replace("abc", "", "x"), "abc");  // empty old value: unchanged, no endless loop
    EXPECT_EQ(Str::Replace("a.b.c", '.', '/'), "a/b/c");
    // Inserted text is not searched again; if it were, a replacement that contains the old value
    // would never finish.
    EXPECT_EQ(Str::Replace("aa", "a", "aa"), "aaaa");
    EXPECT_EQ(Str::Join("&", {"a=1", "b=2"}), "a=1&b=2");
    EXPECT_EQ(Str::Join("=", std::vector<std::string>{"x"}), "x");
    // No items give an empty text, and a single item, as above, comes without a separator.
    EXPECT_EQ(Str::Join(",", std::vector<std::string>{}), "");
    EXPECT_TRUE(Str::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(Str::IsNullOrEmpty(""));
    EXPECT_FALSE(Str::IsNullOrEmpty(" "));
    EXPECT_TRUE(Str::IsNullOrWhiteSpace(" \t\xE3\x80\x80"));
    EXPECT_FALSE(Str::IsNullOrWhiteSpace(" x "));
}

TEST(StrParse, IntegersAsNumberStylesInteger) {
    // White space around the number, one sign and leading zeros are accepted, and so are NUL
    // characters at the end. That row passes its length because a plain literal would stop at the
    // first NUL. All values fit in 32 bits, so each row can be read at both widths.
    const std::pair<std::string, std::int64_t> good[] = {
        {"0", 0},
        {"42", 42},
        {"  -17 ", -17},
        {"+5", 5},
        {"007", 7},
        {"\t12\n", 12},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {std::string("12 \0\0", 5), 12},
    };
    for (const auto& [text, value] : good) {
        std::int32_t v32 = -1;
        std::int64_t v64 = -1;
        EXPECT_TRUE(Str::TryParseInt(text, v32)) << text;
        EXPECT_EQ(v32, value) << text;
        EXPECT_TRUE(Str::TryParseInt(text, v64)) << text;
        EXPECT_EQ(v64, value) << text;
    }
    // A NUL between digits is refused, as are full-width digits, a space after the sign and values
    // just outside the 32-bit range.
    const std::string bad[] = {"",
                               " ",
                               "-",
                               "+-1",
                               "1.0",
                               "1e3",
                               "0x10",
                               "12a",
                               "- 1",
                               "1 2",
                               "１２",
                               std::string("1\0"
                                           "2",
                                           3),
                               "2147483648",
                               "-2147483649",
                               "99999999999999999999"};
    for (const auto& text : bad) {
        // Starts at 99 so the check can see that a failed parse writes 0.
        std::int32_t v = 99;
        EXPECT_FALSE(Str::TryParseInt(text, v)) << text;
        EXPECT_EQ(v, 0) << text;
    }
    std::int64_t big = 0;
    // The 64-bit limits themselves parse, and one above the highest fails instead of wrapping
    // round.
    EXPECT_TRUE(Str::TryParseInt("9223372036854775807", big));
    EXPECT_EQ(big, std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(Str::TryParseInt("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(Str::TryParseInt("9223372036854775808", big));
}

TEST(StrParse, FloatingPointInvariantCulture) {
    // Commas in the integer part are skipped wherever they stand after the first digit, so "1,5"
    // is 15, while ",5" is among the refused texts below. Numbers too large still succeed and give
    // infinity, and numbers too small give 0.
    const std::pair<std::string, double> good[] = {
        {"1.5", 1.5},
        {" -0.25 ", -0.25},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1.5E-2", 0.015},
        {"2e+2", 200.0},
        {"1,000.5", 1000.5},
        {"1,5", 15.0} /* group separators anywhere in the integer part */,
        {"0.1", 0.1},
        {"00012.50", 12.5},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"Infinity", std::numeric_limits<double>::infinity()},
        {" -infinity ", -std::numeric_limits<double>::infinity()},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000001", 1e-84},
    };
    for (const auto& [text, value] : good) {
        double d = -1;
        EXPECT_TRUE(Str::TryParseDouble(text, d)) << text;
        EXPECT_EQ(d, value) << text;
    }
    double nan = 0;
    EXPECT_TRUE(Str::TryParseDouble("NaN", nan));
    // NaN is not equal to itself, so it cannot go through the table's equality check.
    EXPECT_TRUE(std::isnan(nan));
    double negativeZero = 1;
    EXPECT_TRUE(Str::TryParseDouble("-0", negativeZero));
    // -0.0 equals 0.0 in a comparison; only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(negativeZero));

    const std::string bad[] = {"",    ".",  "-",     "1e", "1e+", "1.2.3", "abc",
                               "1 2", ",5", "0x1p3", "e5", "Inf", "1f"};
    for (const auto& text : bad) {
        double d = 7;
        EXPECT_FALSE(Str::TryParseDouble(text, d)) << text;
        EXPECT_EQ(d, 0.0) << text;
    }

    float f = 0;
    EXPECT_TRUE(Str::TryParseFloat("0.1", f));
    EXPECT_EQ(f, 0.1f);  // rounded once, to float
    // 1e39 is above the largest float, about 3.4e38, so it becomes infinity although a double
    // could hold it.
    EXPECT_TRUE(Str::TryParseFloat("1e39", f));
    EXPECT_TRUE(std::isinf(f));
    EXPECT_TRUE(Str::TryParseFloat("16777217", f));
    // 16777217 is 2^24 + 1, which a float cannot hold. It lies halfway between two floats and
    // rounds to the even one, 16777216.
    EXPECT_EQ(f, 16777216.0f);
}

}  // namespace
