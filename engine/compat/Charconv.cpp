#include "engine/compat/Charconv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace engine::compat::fallback {
namespace {

template <typename T>
T ReadBack(const char* text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Significant digits (no point, no sign) and the decimal exponent of the first one.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits Split(const char* scientific) {
    Digits d;
    const char* p = scientific;
    for (; *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

// Adds `step` (+1 or -1) to the last digit, carrying; answers false when the digits would change length.
bool Nudge(Digits& d, int step) {
    std::string& s = d.digits;
    for (std::size_t i = s.size(); i-- > 0;) {
        const int v = s[i] - '0' + step;
        if (v >= 0 && v <= 9) {
            s[i] = static_cast<char>('0' + v);
            return s[0] != '0';
        }
        s[i] = step > 0 ? '0' : '9';
    }
    return false;
}

std::string Scientific(const Digits& d) {
    std::string s(1, d.digits[0]);
    if (d.digits.size() > 1) s += '.' + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return s + exponent;
}

// `v` in fixed notation with the shortest digits `d`. A whole number is written with its exact digits: as
// long as the shortest digits padded with zeros, and with no difference from the value.
template <typename T>
std::string Fixed(const Digits& d, T v) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= n - 1) {
        const int size = std::snprintf(nullptr, 0, "%.0f", static_cast<double>(v));
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        std::snprintf(text.data(), text.size(), "%.0f", static_cast<double>(v));
        text.pop_back();
        return text;
    }
    if (d.exponent >= 0)
        return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + '.' +
               d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
    return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
}

// Whether the values that read back as `v` (finite, positive) reach less far below it than above: only
// at a power of two, whose lower neighbour is half as far away (unless that neighbour is subnormal).
template <typename T>
bool LopsidedInterval(T v) {
    int exponent = 0;
    return std::frexp(v, &exponent) == T(0.5) && v > std::numeric_limits<T>::min();
}

// The fewest significant digits that read back as `v` (finite, not negative). With n digits the correctly
// rounded text is tried first; next to a power of two the rounding interval is lopsided, so the n-digit
// neighbours of that text can read back when it does not. Elsewhere the interval is symmetric, so once
// some n-digit text reads back the correctly rounded one of every greater n does (it is at least as close),
// and the shortest n is found by halving: a handful of round trips instead of up to seventeen.
template <typename T>
Digits Shortest(T v) {
    if (v == 0) return Digits{"0", 0};
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char buf[64];
    if (!LopsidedInterval(v)) {
        int low = 1, high = kMaxDigits;  // max_digits10 digits always read back
        while (low < high) {
            const int n = low + (high - low) / 2;
            std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(v));
            if (ReadBack<T>(buf) == v)
                high = n;
            else
                low = n + 1;
        }
        std::snprintf(buf, sizeof buf, "%.*e", low - 1, static_cast<double>(v));
        Digits d = Split(buf);
        while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
        return d;
    }
    for (int n = 1; n < kMaxDigits; ++n) {
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(v));
        const Digits rounded = Split(buf);
        if (ReadBack<T>(buf) == v) return rounded;
        for (int step : {1, -1}) {
            Digits near = rounded;
            if (!Nudge(near, step)) continue;
            if (ReadBack<T>(Scientific(near).c_str()) == v) return near;
        }
    }
    std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, static_cast<double>(v));
    Digits d = Split(buf);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// "inf", "-inf", "nan", "-nan" as the standard library writes them; empty for finite values.
template <typename T>
std::string NonFinite(T v) {
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    return {};
}

template <typename T>
std::to_chars_result ShortestText(char* first, char* last, T v, bool scientificOnly) {
    if (std::string special = NonFinite(v); !special.empty()) return Put(first, last, special);
    const std::string sign = std::signbit(v) ? "-" : "";
    const Digits d = Shortest(std::fabs(v));
    const std::string scientific = Scientific(d);
    if (scientificOnly) return Put(first, last, sign + scientific);
    const std::string fixed = Fixed(d, std::fabs(v));
    return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word != '\0'; ++p, ++word)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

// The end of the longest prefix of [p, last) that from_chars reads in general format, or nullptr.
const char* MatchNumber(const char* p, const char* last) {
    if (StartsWithNoCase(p, last, "infinity")) return p + 8;
    if (StartsWithNoCase(p, last, "inf")) return p + 3;
    if (StartsWithNoCase(p, last, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (IsDigit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_')) ++r;
            if (r != last && *r == ')') return r + 1;
        }
        return q;
    }
    const char* q = p;
    bool digits = false;
    while (q != last && IsDigit(*q)) ++q, digits = true;
    if (q != last && *q == '.') {
        ++q;
        while (q != last && IsDigit(*q)) ++q, digits = true;
    }
    if (!digits) return nullptr;
    if (q != last && (*q | 0x20) == 'e') {
        const char* e = q + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        if (e != last && IsDigit(*e)) {
            while (e != last && IsDigit(*e)) ++e;
            q = e;
        }
    }
    return q;
}

template <typename T>
std::from_chars_result ReadNumber(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* end = MatchNumber(p, last);
    if (end == nullptr) return {first, std::errc::invalid_argument};
    const std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = std::strtof(text.c_str(), &stop);
    else
        v = std::strtod(text.c_str(), &stop);
    // strtod reports ERANGE for every subnormal result too; only a result that left the range counts.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc{}};
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, double value) { return ShortestText(first, last, value, false); }
std::to_chars_result to_chars(char* first, char* last, float value) { return ShortestText(first, last, value, false); }

std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format) {
    if (format != std::chars_format::scientific) return {last, std::errc::invalid_argument};
    return ShortestText(first, last, value, true);
}

std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format) {
    if (format != std::chars_format::scientific) return {last, std::errc::invalid_argument};
    return ShortestText(first, last, value, true);
}

std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision) {
    if (format != std::chars_format::scientific || precision < 0) return {last, std::errc::invalid_argument};
    if (std::string special = NonFinite(value); !special.empty()) return Put(first, last, special);
    // printf writes the exact digits of a double (glibc and musl both), as to_chars does.
    const int size = std::snprintf(nullptr, 0, "%.*e", precision, value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*e", precision, value);
    text.pop_back();
    return Put(first, last, text);
}

std::from_chars_result from_chars(const char* first, const char* last, double& value, std::chars_format format) {
    if (format != std::chars_format::general) return {first, std::errc::invalid_argument};
    return ReadNumber(first, last, value);
}

std::from_chars_result from_chars(const char* first, const char* last, float& value, std::chars_format format) {
    if (format != std::chars_format::general) return {first, std::errc::invalid_argument};
    return ReadNumber(first, last, value);
}

}  // namespace engine::compat::fallback
