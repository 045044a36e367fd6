/*
 * Converts numbers to text and back without depending on the locale. The parsers share one path:
 * trim blanks, drop a plus sign, convert, then accept only if the conversion used up the whole
 * text. The formatters try plain integer digits first and fall back to Shortest.
 */
#include "shell/sdk/core/ZephNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/compat/Charconv.h"

namespace ZephSDK::NumberText {
namespace {

std::string_view Trim(std::string_view t) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

// from_chars takes a minus but no plus, so "+5" becomes "5". A lone "+" and "+-5" keep their plus
// and therefore fail to parse.
std::string_view DropPlus(std::string_view t) {
    if (t.size() > 1 && t.front() == '+' && t[1] != '-') t.remove_prefix(1);
    return t;
}

template <typename T>
std::string Shortest(T v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = engine::compat::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminator, so res.ptr marks the end of the text.
    return std::string(buf, res.ptr);
}

template <typename T>
bool ParseInteger(std::string_view text, T& out) {
    text = DropPlus(Trim(text));
    if (text.empty()) return false;
    T v{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // "12x" stops at the x and is refused by the pointer test; an out-of-range number sets ec. In
    // both cases out keeps its old value.
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

}  // namespace

// 5.0 goes through the integer cast and gives "5"; 1e20 is integral but over the bound, so it goes
// to Shortest. The strict comparison keeps the cast within the int64 range.
std::string FormatDouble(double v) {
    // 2^63 bounds the values whose integer digits are exact and short.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2233720368547758e18)
        return std::to_string(static_cast<std::int64_t>(v));
    return Shortest(v);
}

std::string FormatFloat(float v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2233720368547758e18f)
        return std::to_string(static_cast<std::int64_t>(v));
    return Shortest(v);
}

bool ParseInt32(std::string_view text, std::int32_t& out) { return ParseInteger(text, out); }
bool ParseInt64(std::string_view text, std::int64_t& out) { return ParseInteger(text, out); }

bool ParseDouble(std::string_view text, double& out) {
    text = DropPlus(Trim(text));
    if (text.empty()) return false;
    double v = 0;
    auto res = engine::compat::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    text = DropPlus(Trim(text));
    if (text.empty()) return false;
    float v = 0;
    auto res = engine::compat::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

}  // namespace ZephSDK::NumberText
