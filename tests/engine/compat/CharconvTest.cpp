// The own floating-point to_chars / from_chars (what the WebAssembly build uses) give what the standard
// library gives: the same text for tables of edge values and for random bit patterns of every range
// (subnormals, powers of two, huge and tiny), and the same value, end and error for parsed texts.
#include "engine/compat/Charconv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

namespace fb = engine::compat::fallback;

#if defined(__cpp_lib_to_chars)

// Reference text from the standard library. to_chars writes no terminator, so the string is built
// from the returned end pointer. The longest text asked for is about 774 characters (sign, digit,
// point, 766 decimals, "e-308"), which fits in 1024.
template <typename T, typename... Format>
std::string Std(T v, Format... format) {
    char buf[1024];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, format...);
    return std::string(buf, r.ptr);
}

template <typename T, typename... Format>
std::string Own(T v, Format... format) {
    char buf[1024];
    const auto r = fb::to_chars(buf, buf + sizeof buf, v, format...);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf, r.ptr);
}

// The plain form picks the shorter of fixed and scientific notation, so 100.0 gives "100" while
// the scientific form gives "1e+02"; both are compared. A failed ASSERT leaves only this helper,
// so the caller's loop goes on with the next value.
template <typename T>
void ExpectSameText(T v) {
    ASSERT_EQ(Own(v), Std(v)) << std::hexfloat << v;
    ASSERT_EQ(Own(v, std::chars_format::scientific), Std(v, std::chars_format::scientific)) << std::hexfloat << v;
}

// Holds both zeros, the smallest subnormal (5e-324), the smallest normal and the largest double,
// values needing 17 digits, and the infinities and NaN. 9007199254740993 is 2^53 + 1, which no
// double can hold, so it is stored as 9007199254740992.
const double kDoubles[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 100.0, 1e15, 1e16, 1e17, 1e21,
                           1e22, 1e23, 123456.789, 0.001, 0.0001, 0.00001, 1.5e-5, 5e-324, 2.2250738585072014e-308,
                           1.7976931348623157e308, 9007199254740993.0, 0.30000000000000004, 4.35, 1e-7, 65536.0,
                           std::ldexp(1.0, -1074), std::ldexp(1.0, 60), std::ldexp(1.0, -60), std::ldexp(1.0, 1023),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};

TEST(CompatCharconv, ShortestDoublesTable) {
    for (double v : kDoubles) ExpectSameText(v);
}

TEST(CompatCharconv, ShortestFloatsTable) {
    // 16777217 is 2^24 + 1 and rounds to 16777216 as a float; 1e-45f becomes the smallest
    // subnormal.
    const float values[] = {0.0f, -0.0f, 0.1f, 1.0f / 3, 16777216.0f, 16777217.0f, 3.4028235e38f, 1.17549435e-38f,
                            1e-45f, 7.0e-45f, 0.3f, 2.5f, 1e10f, 1e-10f, 33554432.0f, std::ldexp(1.0f, -126)};
    for (float v : values) ExpectSameText(v);
}

TEST(CompatCharconv, ShortestRandomBitPatterns) {
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 4000; ++i) {
        const double d = std::bit_cast<double>(random());
        // Random NaN patterns are skipped; the quiet NaN in kDoubles covers that case.
        if (!std::isnan(d)) ExpectSameText(d);
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isnan(f)) ExpectSameText(f);
        // Powers of two and their neighbours have a lopsided rounding interval.
        const double p = std::ldexp(1.0, static_cast<int>(random() % 2098) - 1074);
        // The exponent runs from -1074 (0 - 1074) to 1023 (2097 - 1074), the whole range of
        // double. Below a normal power of two the spacing of doubles is half of that above it,
        // which is why the neighbour towards zero is tried too.
        ExpectSameText(p);
        ExpectSameText(std::nextafter(p, 0.0));
        const float q = std::ldexp(1.0f, static_cast<int>(random() % 276) - 149);
        ExpectSameText(q);
        // Short decimals (sizes, prices, progress): their shortest text has few digits.
        const double s = static_cast<double>(random() % 100000) / std::pow(10.0, static_cast<int>(random() % 9));
        // For example 12345 divided by 10^2 gives 123.45. The float cast below rounds again and so
        // needs its own shortest text.
        ExpectSameText(s);
        ExpectSameText(static_cast<float>(s));
    }
}

// A double has at most 767 significant decimal digits, so one digit before the point and 766 after
// it write any finite value out in full. The smaller precisions check rounding instead.
TEST(CompatCharconv, ScientificWithPrecisionIsExact) {
    for (double v : kDoubles)
        for (int precision : {0, 1, 6, 17, 766}) {
            ASSERT_EQ(Own(v, std::chars_format::scientific, precision), Std(v, std::chars_format::scientific, precision))
                << v << " precision " << precision;
        }
}

// "0.125" needs five characters and the buffer has four. On failure the returned pointer must be
// the buffer's end, as with the standard function.
TEST(CompatCharconv, TooSmallBufferIsRefused) {
    char buf[4];
    const auto r = fb::to_chars(buf, buf + sizeof buf, 0.125);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

template <typename T>
using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;

// Both results start at 42, so a parser that writes to its output on failure, where the standard
// leaves it unchanged, shows up as a difference. Values are compared by bits to tell -0 from 0,
// except NaN, whose bits may differ.
template <typename T>
void ExpectSameParse(const std::string& text) {
    T mine = T(42), theirs = T(42);
    const auto a = fb::from_chars(text.data(), text.data() + text.size(), mine);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << '"' << text << '"';
    if (std::isnan(theirs))
        EXPECT_TRUE(std::isnan(mine)) << '"' << text << '"';
    else
        EXPECT_EQ(std::bit_cast<Bits<T>>(mine), std::bit_cast<Bits<T>>(theirs)) << '"' << text << '"';
}

TEST(CompatCharconv, ParsesAsFromChars) {
    // Many texts parse only in part: "1e" stops after "1", "0x1p3" after "0" and "infinit" after
    // "inf". A leading space or plus is refused. "1e-46" and "3.4028236e38" are out of range for
    // float but not for double, so each text runs through both types.
    const char* texts[] = {"0", "-0", "1", "1.5", "-2.25e3", ".5", "5.", "-.5e-3", "1e", "1e+", "1e-x", "1E5",
                           "12abc", " 1", "+1", "0x1p3", "-", ".", "", "e5", "inf", "-INF", "Infinity", "infinit",
                           "nan", "NaN(abc_1)", "nan(", "nan()", "1e400", "-1e400", "1e-400", "4e-320", "2.5e-308",
                           "3.4028236e38", "1e-46", "1.4e-45", "0.1000000000000000055511151231257827", "00012",
                           "9007199254740993", "1.7976931348623159e308", "123456789012345678901234567890"};
    for (const char* t : texts) {
        ExpectSameParse<double>(t);
        ExpectSameParse<float>(t);
    }
}

// Needs no reference library: the shortest text must parse back to the same number. Infinities and
// NaN are skipped, as NaN never equals itself. The shortest form takes at most 24 characters, well
// within 64.
TEST(CompatCharconv, ReadsBackWhatItWrites) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 4000; ++i) {
        const double d = std::bit_cast<double>(random());
        if (!std::isfinite(d)) continue;
        char buf[64];
        const auto w = fb::to_chars(buf, buf + sizeof buf, d);
        double back = 0;
        const auto r = fb::from_chars(buf, w.ptr, back);
        ASSERT_EQ(r.ec, std::errc{});
        ASSERT_EQ(back, d) << std::string(buf, w.ptr);
    }
}

#endif

}  // namespace
