/*
 * Splits, trims, compares, searches and rewrites UTF-8 text and parses numbers, keeping no state
 * between calls. Splitting takes two steps: the separators are first listed from left to right,
 * then Cut turns that list into pieces, so the limit and the options are handled in one place.
 * Ignore-case work goes through Upper one code point at a time, which ties comparison, search and
 * hashing to the same case mapping. The number parsers set the result to 0 first and store a value
 * only on success.
 */
#include "engine/text/Str.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/compat/Charconv.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// One separator found in the text, as byte offset and byte length. Cut needs them in ascending
// order and without overlap, since it gets a piece's length by subtracting the end of the previous
// separator from `pos`, and that unsigned difference would wrap.
struct Separator {
    std::size_t pos;
    std::size_t length;
};

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
// The white space NumberStyles allows around a number: ASCII only.
bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Moves two byte offsets towards each other by whole code points and returns a view into `s`, so
// the result lives only as long as the caller's text. A malformed sequence stops the trimming on
// its side.
std::string_view TrimWhite(std::string_view s, bool start, bool end) {
    std::size_t b = 0;
    std::size_t e = s.size();
    if (start) {
        while (b < e) {
            const auto cp = utf8::Decode(s, b);
            if (!cp.valid || !Str::IsWhiteSpace(cp.value)) break;
            b += cp.length;
        }
    }
    if (end) {
        while (e > b) {
            const auto p = utf8::PreviousStart(s, e);
            const auto cp = utf8::Decode(s, p);
            // Decoding reads from the whole text and not just up to `e`, so the sequence must end
            // exactly at `e` before it may be dropped.
            if (!cp.valid || p + cp.length != e || !Str::IsWhiteSpace(cp.value)) break;
            e = p;
        }
    }
    return s.substr(b, e - b);
}

bool InSet(const utf8::CodePoint& cp, std::string_view set) {
    for (std::size_t i = 0; i < set.size();) {
        const auto m = utf8::Decode(set, i);
        // The valid flag is compared too, so a malformed byte in the text cannot match a real code
        // point that happens to have the same value.
        if (m.value == cp.value && m.valid == cp.valid) return true;
        i += m.length;
    }
    return false;
}

std::string_view TrimSet(std::string_view s, std::string_view set, bool start, bool end) {
    if (set.empty()) return TrimWhite(s, start, end);
    std::size_t b = 0;
    std::size_t e = s.size();
    if (start) {
        while (b < e) {
            const auto cp = utf8::Decode(s, b);
            if (!InSet(cp, set)) break;
            b += cp.length;
        }
    }
    if (end) {
        while (e > b) {
            const auto p = utf8::PreviousStart(s, e);
            const auto cp = utf8::Decode(s, p);
            if (p + cp.length != e || !InSet(cp, set)) break;
            e = p;
        }
    }
    return s.substr(b, e - b);
}

// Compares single bytes without decoding. An ASCII `c` cannot cut a character, because bytes of
// multi-byte UTF-8 sequences are all 0x80 or higher.
std::string_view TrimChar(std::string_view s, char c, bool start, bool end) {
    std::size_t b = 0;
    std::size_t e = s.size();
    if (start)
        while (b < e && s[b] == c) ++b;
    if (end)
        while (e > b && s[e - 1] == c) --e;
    return s.substr(b, e - b);
}

// Trimming comes before the caller's test for emptiness, so with both options set a piece of
// blanks only counts as empty and is removed.
std::string_view Entry(std::string_view piece, SplitOptions options) {
    return HasFlag(options, SplitOptions::TrimEntries) ? TrimWhite(piece, true, true) : piece;
}

// The text as its only piece (String.Split when nothing splits it or count is 0 or 1).
std::vector<std::string> SoleValue(std::string_view s, int count, SplitOptions options) {
    std::vector<std::string> out;
    if (count == 0) return out;
    const auto piece = Entry(s, options);
    if (!piece.empty() || !HasFlag(options, SplitOptions::RemoveEmptyEntries)) out.emplace_back(piece);
    return out;
}

// Cuts the text at the separators found, as .NET's SplitWithPostProcessing: with a count, once count - 1
// pieces are taken the rest of the text (after skipping empty pieces when they are removed) is the last one.
std::vector<std::string> Cut(std::string_view s, const std::vector<Separator>& seps, int count,
                             SplitOptions options) {
    if (count < 0) count = std::numeric_limits<int>::max();
    // With at least two pieces allowed and one separator present, the loop below can rely on
    // `count - 1` being 1 or more. An empty text ends here as well: it gives one empty piece, or
    // none when empty pieces are removed.
    if (count <= 1 || s.empty() || seps.empty()) return SoleValue(s, count, options);
    const bool removeEmpty = HasFlag(options, SplitOptions::RemoveEmptyEntries);
    std::vector<std::string> out;
    std::size_t current = 0;
    const std::size_t n = std::min<std::size_t>(seps.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < n; ++i) {
        const auto piece = Entry(s.substr(current, seps[i].pos - current), options);
        if (!piece.empty() || !removeEmpty) out.emplace_back(piece);
        current = seps[i].pos + seps[i].length;
        // The remaining text becomes the last piece, separators included. For "a,b,c" with count
        // 2, "a" is stored, `current` is 2, the loop ends and "b,c" follows as the second piece.
        if (out.size() == static_cast<std::size_t>(count) - 1) {
            if (removeEmpty) {
                while (++i < n) {
                    if (!Entry(s.substr(current, seps[i].pos - current), options).empty()) break;
                    current = seps[i].pos + seps[i].length;
                }
            }
            break;
        }
    }
    // A text that ends in a separator leaves `current` at its size, which substr accepts, so "a,"
    // gives "a" and an empty piece unless empty pieces are removed.
    const auto last = Entry(s.substr(current), options);
    if (!last.empty() || !removeEmpty) out.emplace_back(last);
    return out;
}

std::vector<Separator> FindChar(std::string_view s, char c) {
    std::vector<Separator> seps;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == c) seps.push_back({i, 1});
    return seps;
}

// The search resumes behind each hit, so matches never overlap: "aaa" split at "aa" has one
// separator at 0 and gives "" and "a". An empty separator returns no hits, which makes Cut treat
// the text as a single piece.
std::vector<Separator> FindText(std::string_view s, std::string_view sep) {
    std::vector<Separator> seps;
    if (sep.empty()) return seps;
    for (std::size_t i = s.find(sep); i != std::string_view::npos; i = s.find(sep, i + sep.size()))
        seps.push_back({i, sep.size()});
    return seps;
}

// Steps by decoded length, so the separators recorded here may differ in size, for example 1 byte
// for a space and 3 for U+3000. Malformed bytes are not white space, but they can match the same
// malformed bytes in `set`.
std::vector<Separator> FindAny(std::string_view s, std::string_view set) {
    std::vector<Separator> seps;
    for (std::size_t i = 0; i < s.size();) {
        const auto cp = utf8::Decode(s, i);
        const bool hit = set.empty() ? (cp.valid && Str::IsWhiteSpace(cp.value)) : InSet(cp, set);
        if (hit) seps.push_back({i, cp.length});
        i += cp.length;
    }
    return seps;
}

// Maps one code point to exactly one other, so characters whose full upper case is longer, such as
// U+00DF, stay as they are. A malformed value passes through unmapped.
char32_t Upper(const utf8::CodePoint& cp) {
    return cp.valid ? static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp.value))) : cp.value;
}

// Sort key of a code point in UTF-16 code unit order: the first unit, then the code point itself.
std::uint64_t Utf16Key(char32_t cp) {
    const std::uint32_t first = cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10);
    // The first unit decides the order and the code point breaks ties between characters sharing a
    // high surrogate. U+1F600 gets the first unit 0xD83D and so sorts before U+E000, although its
    // code point is larger.
    return (static_cast<std::uint64_t>(first) << 32) | cp;
}

int Sign(std::int64_t v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int CompareOrdinal(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size()) {
        const auto ca = utf8::Decode(a, i);
        const auto cb = utf8::Decode(b, i);
        // Identical bytes are skipped whether valid or not, so one index serves both texts up to
        // the first difference.
        if (ca.length == cb.length && a.compare(i, ca.length, b, i, cb.length) == 0) {
            i += ca.length;
            continue;
        }
        if (ca.valid && cb.valid) return Utf16Key(ca.value) < Utf16Key(cb.value) ? -1 : 1;
        // Malformed text: byte order from the first differing byte.
        while (a[i] == b[i]) ++i;
        return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    // Reached only when one text is a prefix of the other; the shorter one sorts first, so "ab"
    // against "abc" gives -1.
    return Sign(static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size()));
}

// Keeps an index per text, because code points with equal upper case can differ in byte length:
// U+0131 takes two bytes, but its upper case "I" takes one.
int CompareIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = utf8::Decode(a, i);
        const auto cb = utf8::Decode(b, j);
        // A malformed value is used without the first unit in the high 32 bits, so it sorts before
        // every valid code point from U+0001 up.
        const auto ka = ca.valid ? Utf16Key(Upper(ca)) : ca.value;
        const auto kb = cb.valid ? Utf16Key(Upper(cb)) : cb.value;
        if (ka != kb) return ka < kb ? -1 : 1;
        i += ca.length;
        j += cb.length;
    }
    // At most one text has anything left here. The result is 1 when it is `a`, -1 when it is `b`,
    // and 0 when both ended together, which is what Equals tests for.
    return (i < a.size()) - (j < b.size());
}

// Length of the prefix of `s` at `pos` that equals `value` ignoring case, or npos.
std::size_t MatchIgnoreCase(std::string_view s, std::size_t pos, std::string_view value) {
    std::size_t j = 0;
    while (j < value.size()) {
        if (pos >= s.size()) return std::string_view::npos;
        const auto cs = utf8::Decode(s, pos);
        const auto cv = utf8::Decode(value, j);
        if (cs.valid != cv.valid || Upper(cs) != Upper(cv)) return std::string_view::npos;
        pos += cs.length;
        j += cv.length;
    }
    // This is the byte position just past the match, counted from the start of `s` and not from
    // the `pos` passed in. EndsWith depends on that when it compares the result with the text
    // size.
    return pos;
}

std::string MapCase(std::string_view s, bool upper) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto cp = utf8::Decode(s, i);
        if (!cp.valid) {
            // Copies one byte but advances by the decoded length, so keeping malformed text intact
            // relies on the decoder giving such bytes a length of 1.
            out.push_back(s[i]);
        } else if (cp.value < 0x80) {
            char c = static_cast<char>(cp.value);
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            out.push_back(c);
        } else {
            const auto v = static_cast<UChar32>(cp.value);
            // The mapped character may need more or fewer bytes than the source, so the reserved
            // size is only a hint and offsets into `s` do not carry over to the result.
            utf8::Append(out, static_cast<char32_t>(upper ? u_toupper(v) : u_tolower(v)));
        }
        i += cp.length;
    }
    return out;
}

// Everything after a number: white space, then only NUL characters.
bool OnlyTrailing(std::string_view s, std::size_t i) {
    while (i < s.size() && IsNumberSpace(s[i])) ++i;
    while (i < s.size() && s[i] == '\0') ++i;
    // The order is fixed: white space after a NUL is not skipped, so it makes the number fail.
    return i == s.size();
}

// Skips the white space before a number and its sign; true for "-".
bool LeadingSign(std::string_view s, std::size_t& i) {
    while (i < s.size() && IsNumberSpace(s[i])) ++i;
    // Steps past either sign. White space behind the sign is not skipped, so "- 5" finds no digit
    // and fails.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) return s[i++] == '-';
    return false;
}

// Collects the digits in the unsigned counterpart of T, where the magnitude of the lowest negative
// value still fits, and applies the sign last.
template <typename T>
bool ParseInteger(std::string_view s, T& result) {
    result = 0;
    std::size_t i = 0;
    const bool negative = LeadingSign(s, i);
    using U = std::make_unsigned_t<T>;
    // The negative side reaches one further: for 32 bits the limit is 2147483648 with a minus sign
    // and 2147483647 without.
    const U limit = negative ? static_cast<U>(std::numeric_limits<T>::max()) + 1u
                             : static_cast<U>(std::numeric_limits<T>::max());
    U value = 0;
    const std::size_t first = i;
    for (; i < s.size() && IsAsciiDigit(s[i]); ++i) {
        const U d = static_cast<U>(s[i] - '0');
        // Tests before multiplying, so `value` cannot wrap. With the limit 2147483647 and `value`
        // 214748364, the digit 7 gives (limit - 7) / 10 = 214748364 and passes, while 8 gives
        // 214748363 and fails.
        if (value > (limit - d) / 10u) return false;
        value = value * 10u + d;
    }
    if (i == first || !OnlyTrailing(s, i)) return false;
    // Negating in the unsigned type avoids signed overflow for the lowest value: 0 - 2147483648
    // wraps to the bit pattern of the 32-bit minimum.
    result = negative ? static_cast<T>(U(0) - value) : static_cast<T>(value);
    return true;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The invariant culture's symbols, accepted in any case and with surrounding white space.
template <typename T>
bool ParseSymbol(std::string_view s, T& result) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsNumberSpace(s[b])) ++b;
    while (e > b && (IsNumberSpace(s[e - 1]) || s[e - 1] == '\0')) --e;
    auto t = s.substr(b, e - b);
    bool negative = false;
    // One sign is accepted before either symbol, but for NaN it has no effect on the result.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (EqualsIgnoreCaseAscii(t, "Infinity")) {
        result = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (EqualsIgnoreCaseAscii(t, "NaN")) {
        result = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    return false;
}

// Reduces the text to an integer mantissa and a decimal exponent, then lets from_chars do the
// rounding. "0.0123" becomes mantissa "123" and exponent -4.
template <typename T>
bool ParseReal(std::string_view s, T& result) {
    result = 0;
    std::size_t i = 0;
    const bool negative = LeadingSign(s, i);
    std::string mantissa;  // significant digits, leading zeros dropped
    std::int64_t exponent = 0;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsAsciiDigit(c)) {
            digits = true;
            // A dropped zero still sets `digits` and, behind the point, still lowers the exponent.
            // Thus "0" counts as a number and the zeros in "0.001" keep their weight.
            if (c != '0' || !mantissa.empty()) mantissa.push_back(c);
            if (point) --exponent;
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == ',' && digits && !point) {
            // Group sizes are not checked, so "1,2,3" reads as 123. A comma before the first digit
            // or after the point ends the number instead.
            continue;  // group separator of the integer part
        } else {
            break;
        }
    }
    if (!digits) return ParseSymbol(s, result);
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
        // `i` moves past the "e" only when a digit follows. For "5e" or "5e+" it stays on the "e",
        // and the check for trailing text then rejects the input.
        if (j < s.size() && IsAsciiDigit(s[j])) {
            std::int64_t e = 0;
            // The cap keeps a long run of exponent digits from overflowing, and it is still far
            // beyond the range of a double.
            for (; j < s.size() && IsAsciiDigit(s[j]); ++j)
                e = std::min<std::int64_t>(e * 10 + (s[j] - '0'), 1'000'000'000);
            exponent += expNegative ? -e : e;
            i = j;
        }
    }
    if (!OnlyTrailing(s, i)) return ParseSymbol(s, result);
    T value = 0;
    if (!mantissa.empty()) {
        // The power of ten of the first significant digit: "123" with exponent -4 gives 3 - 4 - 1
        // = -2, matching 1.23e-2.
        const std::int64_t magnitude = static_cast<std::int64_t>(mantissa.size()) + exponent - 1;
        // Values beyond 400 either way lie outside the range of float and double, so they are
        // settled without a conversion. An all-zero mantissa never gets here, so "0e999" stays 0.
        if (magnitude > 400) {
            value = std::numeric_limits<T>::infinity();
        } else if (magnitude < -400) {
            value = 0;
        } else {
            const std::string text = mantissa + "e" + std::to_string(exponent);
            const auto r = compat::from_chars(text.data(), text.data() + text.size(), value);
            // This error code covers both too large and too small, so the sign of `magnitude`
            // tells them apart: as a float, 1e39 becomes infinity and 1e-60 becomes 0.
            if (r.ec == std::errc::result_out_of_range)
                value = magnitude >= 0 ? std::numeric_limits<T>::infinity() : T(0);
            else if (r.ec != std::errc())
                return false;
        }
    }
    // Negating after the conversion keeps the sign of zero, so "-0" gives negative zero.
    result = negative ? -value : value;
    return true;
}

}  // namespace

std::vector<std::string> Str::Split(std::string_view s, char separator, SplitOptions options) {
    return Cut(s, FindChar(s, separator), kNoLimit, options);
}
std::vector<std::string> Str::Split(std::string_view s, char separator, int count, SplitOptions options) {
    return Cut(s, FindChar(s, separator), count, options);
}
std::vector<std::string> Str::Split(std::string_view s, std::string_view separator, SplitOptions options) {
    return Cut(s, FindText(s, separator), kNoLimit, options);
}
std::vector<std::string> Str::Split(std::string_view s, std::string_view separator, int count,
                                    SplitOptions options) {
    return Cut(s, FindText(s, separator), count, options);
}
std::vector<std::string> Str::SplitAny(std::string_view s, std::string_view separators,
                                       SplitOptions options) {
    return Cut(s, FindAny(s, separators), kNoLimit, options);
}
std::vector<std::string> Str::SplitAny(std::string_view s, std::string_view separators, int count,
                                       SplitOptions options) {
    return Cut(s, FindAny(s, separators), count, options);
}
std::vector<std::string> Str::Split(std::string_view s, std::initializer_list<std::string_view> separators,
                                    SplitOptions options, int count) {
    // Only a list with no entries means white space. A list holding nothing but empty texts finds
    // no separator and leaves the text in one piece.
    if (separators.size() == 0) return Cut(s, FindAny(s, {}), count, options);
    std::vector<Separator> seps;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t taken = 0;
        for (auto sep : separators) {
            // List order decides, not length. For "a\r\nb", listing "\r\n" before "\r" gives "a"
            // and "b", while the reverse order cuts at "\r" and leaves "\nb".
            if (!sep.empty() && s.substr(i).starts_with(sep)) {
                taken = sep.size();
                break;
            }
        }
        if (taken > 0) {
            seps.push_back({i, taken});
            i += taken;
        } else {
            ++i;
        }
    }
    return Cut(s, seps, count, options);
}

std::string Str::Trim(std::string_view s) {
    return std::string(TrimWhite(s, true, true));
}
std::string Str::Trim(std::string_view s, std::string_view trimChars) {
    return std::string(TrimSet(s, trimChars, true, true));
}
std::string Str::Trim(std::string_view s, char trimChar) {
    return std::string(TrimChar(s, trimChar, true, true));
}
std::string Str::TrimStart(std::string_view s) {
    return std::string(TrimWhite(s, true, false));
}
std::string Str::TrimStart(std::string_view s, std::string_view trimChars) {
    return std::string(TrimSet(s, trimChars, true, false));
}
std::string Str::TrimStart(std::string_view s, char trimChar) {
    return std::string(TrimChar(s, trimChar, true, false));
}
std::string Str::TrimEnd(std::string_view s) {
    return std::string(TrimWhite(s, false, true));
}
std::string Str::TrimEnd(std::string_view s, std::string_view trimChars) {
    return std::string(TrimSet(s, trimChars, false, true));
}
std::string Str::TrimEnd(std::string_view s, char trimChar) {
    return std::string(TrimChar(s, trimChar, false, true));
}

std::string Str::ToLowerInvariant(std::string_view s) {
    return MapCase(s, false);
}
std::string Str::ToUpperInvariant(std::string_view s) {
    return MapCase(s, true);
}

bool Str::Equals(std::string_view a, std::string_view b, StringComparison comparison) {
    if (comparison == StringComparison::Ordinal) return a == b;
    return CompareIgnoreCase(a, b) == 0;
}

int Str::Compare(std::string_view a, std::string_view b, StringComparison comparison) {
    return comparison == StringComparison::Ordinal ? CompareOrdinal(a, b) : CompareIgnoreCase(a, b);
}

bool Str::StartsWith(std::string_view s, std::string_view prefix, StringComparison comparison) {
    if (comparison == StringComparison::Ordinal) return s.starts_with(prefix);
    return MatchIgnoreCase(s, 0, prefix) != std::string_view::npos;
}

bool Str::EndsWith(std::string_view s, std::string_view suffix, StringComparison comparison) {
    if (comparison == StringComparison::Ordinal) return s.ends_with(suffix);
    // Needed for an empty text, where the loop below does not run and an empty suffix would be
    // reported as missing.
    if (suffix.empty()) return true;
    // Case mapping can change byte lengths, so try every code point start.
    for (std::size_t p = s.size(); p > 0;) {
        p = utf8::PreviousStart(s, p);
        // The match must run to the very end of the text; a match that stops earlier does not
        // count, and the search goes on further left.
        if (MatchIgnoreCase(s, p, suffix) == s.size()) return true;
    }
    return false;
}

bool Str::Contains(std::string_view s, std::string_view value, StringComparison comparison) {
    return IndexOf(s, value, 0, comparison) >= 0;
}

std::ptrdiff_t Str::IndexOf(std::string_view s, std::string_view value, std::size_t start,
                            StringComparison comparison) {
    if (start > s.size()) return -1;
    if (comparison == StringComparison::Ordinal) {
        const auto p = s.find(value, start);
        return p == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(p);
    }
    // The loop below stops before the end of the text, so an empty value at `start == s.size()`
    // has to be answered here.
    if (value.empty()) return static_cast<std::ptrdiff_t>(start);
    for (std::size_t p = start; p < s.size(); p += utf8::Decode(s, p).length)
        if (MatchIgnoreCase(s, p, value) != std::string_view::npos) return static_cast<std::ptrdiff_t>(p);
    return -1;
}

std::ptrdiff_t Str::IndexOf(std::string_view s, char c, std::size_t start) {
    const auto p = s.find(c, start);
    return p == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(p);
}

// An empty set matches nothing here and gives -1, unlike SplitAny and the trim methods, where it
// stands for white space.
std::ptrdiff_t Str::IndexOfAny(std::string_view s, std::string_view chars, std::size_t start) {
    for (std::size_t i = start; i < s.size();) {
        const auto cp = utf8::Decode(s, i);
        if (InSet(cp, chars)) return static_cast<std::ptrdiff_t>(i);
        i += cp.length;
    }
    return -1;
}

std::ptrdiff_t Str::LastIndexOf(std::string_view s, std::string_view value) {
    const auto p = s.rfind(value);
    return p == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(p);
}

std::ptrdiff_t Str::LastIndexOf(std::string_view s, char c) {
    const auto p = s.rfind(c);
    return p == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(p);
}

std::string Str::Substring(std::string_view s, std::size_t start, std::size_t length) {
    // substr throws when the start lies past the end, so that case returns early. The length needs
    // no check, as substr clamps it: "hello" from 3 with length 10 gives "lo".
    if (start >= s.size()) return {};
    return std::string(s.substr(start, length));
}

std::string Str::Replace(std::string_view s, std::string_view oldValue, std::string_view newValue) {
    // An empty search text would match at `from` without ever advancing it, and the loop below
    // would not end.
    if (oldValue.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (auto p = s.find(oldValue); p != std::string_view::npos; p = s.find(oldValue, from)) {
        out.append(s.substr(from, p - from)).append(newValue);
        // Continues behind the match in the source, so inserted text is never searched again:
        // replacing "a" with "aa" in "aa" gives "aaaa" and stops.
        from = p + oldValue.size();
    }
    out.append(s.substr(from));
    return out;
}

std::string Str::Replace(std::string_view s, char oldChar, char newChar) {
    std::string out(s);
    std::replace(out.begin(), out.end(), oldChar, newChar);
    return out;
}

// Trimming from the start is enough: it consumes the whole text only if everything is white space,
// and otherwise stops at the first other character.
bool Str::IsNullOrWhiteSpace(std::string_view s) {
    return TrimWhite(s, true, false).empty();
}

bool Str::IsWhiteSpace(char32_t c) {
    switch (c) {
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            // The ranges run from tab to carriage return and from U+2000 to U+200A; the zero-width
            // space U+200B lies just outside and is not white space.
            return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A);
    }
}

bool Str::TryParseInt(std::string_view s, std::int32_t& result) {
    return ParseInteger(s, result);
}
bool Str::TryParseInt(std::string_view s, std::int64_t& result) {
    return ParseInteger(s, result);
}
bool Str::TryParseDouble(std::string_view s, double& result) {
    return ParseReal(s, result);
}
bool Str::TryParseFloat(std::string_view s, float& result) {
    return ParseReal(s, result);
}

// Hashes the same upper-case forms that CompareIgnoreCase compares. Keys equal under that
// comparison have to hash alike for map lookups to work, so both must keep using Upper.
std::size_t OrdinalIgnoreCaseHash::operator()(std::string_view s) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < s.size();) {
        const auto cp = utf8::Decode(s, i);
        // Code points end at U+10FFFF, so the top bit is free to keep a malformed value apart from
        // a valid one with the same number.
        h = (h ^ (Upper(cp) | (cp.valid ? 0u : 0x80000000u))) * 1099511628211ull;
        i += cp.length;
    }
    return static_cast<std::size_t>(h);
}

}  // namespace engine
