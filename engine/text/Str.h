#pragma once
// String helpers with the semantics of the .NET string functions the shell was written against.
// Texts are UTF-8; positions and lengths are byte offsets. Where .NET works on UTF-16 code units the
// helpers work on code points so that multi-byte characters are never cut (docs/text.md).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// StringSplitOptions.
enum class SplitOptions : unsigned { None = 0, RemoveEmptyEntries = 1, TrimEntries = 2 };
constexpr SplitOptions operator|(SplitOptions a, SplitOptions b) {
    return static_cast<SplitOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(SplitOptions set, SplitOptions flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// The two comparisons of StringComparison the shell uses.
enum class StringComparison { Ordinal, OrdinalIgnoreCase };

class Str {
  public:
    // A split count that does not limit the number of pieces.
    static constexpr int kNoLimit = -1;

    // Split at one character. `count` limits the pieces as String.Split(sep, count): the last piece holds the
    // rest of the text; 0 gives no pieces; a negative count means no limit.
    static std::vector<std::string> Split(std::string_view s, char separator,
                                          SplitOptions options = SplitOptions::None);
    static std::vector<std::string> Split(std::string_view s, char separator, int count,
                                          SplitOptions options = SplitOptions::None);
    // Split at a whole separator text. An empty separator does not split (the text is the only piece).
    static std::vector<std::string> Split(std::string_view s, std::string_view separator,
                                          SplitOptions options = SplitOptions::None);
    static std::vector<std::string> Split(std::string_view s, std::string_view separator, int count,
                                          SplitOptions options = SplitOptions::None);
    // Split at any of the characters (code points) of `separators`; an empty set splits at white space.
    static std::vector<std::string> SplitAny(std::string_view s, std::string_view separators,
                                             SplitOptions options = SplitOptions::None);
    static std::vector<std::string> SplitAny(std::string_view s, std::string_view separators, int count,
                                             SplitOptions options = SplitOptions::None);
    // Split at any of several separator texts; where several match at one position the first listed wins.
    // Empty separators are ignored; an empty list splits at white space.
    static std::vector<std::string> Split(std::string_view s,
                                          std::initializer_list<std::string_view> separators,
                                          SplitOptions options = SplitOptions::None, int count = kNoLimit);

    // Trim white space (Char.IsWhiteSpace, Unicode spaces included) or the given characters (code points;
    // an empty set means white space, as Trim(new char[0])).
    static std::string Trim(std::string_view s);
    static std::string Trim(std::string_view s, std::string_view trimChars);
    static std::string Trim(std::string_view s, char trimChar);
    static std::string TrimStart(std::string_view s);
    static std::string TrimStart(std::string_view s, std::string_view trimChars);
    static std::string TrimStart(std::string_view s, char trimChar);
    static std::string TrimEnd(std::string_view s);
    static std::string TrimEnd(std::string_view s, std::string_view trimChars);
    static std::string TrimEnd(std::string_view s, char trimChar);

    // Invariant simple case mapping per code point; malformed bytes are kept as they are.
    static std::string ToLowerInvariant(std::string_view s);
    static std::string ToUpperInvariant(std::string_view s);

    static bool Equals(std::string_view a, std::string_view b,
                       StringComparison comparison = StringComparison::Ordinal);
    // Negative, zero or positive. Ordinal order is the order of UTF-16 code units, as .NET compares, so
    // characters past U+FFFF sort before U+E000..U+FFFF; ignore-case compares the upper-case forms.
    static int Compare(std::string_view a, std::string_view b,
                       StringComparison comparison = StringComparison::Ordinal);

    static bool StartsWith(std::string_view s, std::string_view prefix,
                           StringComparison comparison = StringComparison::Ordinal);
    static bool EndsWith(std::string_view s, std::string_view suffix,
                         StringComparison comparison = StringComparison::Ordinal);
    static bool StartsWith(std::string_view s, char c) { return !s.empty() && s.front() == c; }
    static bool EndsWith(std::string_view s, char c) { return !s.empty() && s.back() == c; }
    static bool Contains(std::string_view s, std::string_view value,
                         StringComparison comparison = StringComparison::Ordinal);
    static bool Contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

    // Byte position of the first/last occurrence, or -1. An empty value is found at `start` (IndexOf) and
    // at the end of the text (LastIndexOf). A start past the end finds nothing.
    static std::ptrdiff_t IndexOf(std::string_view s, std::string_view value, std::size_t start = 0,
                                  StringComparison comparison = StringComparison::Ordinal);
    static std::ptrdiff_t IndexOf(std::string_view s, char c, std::size_t start = 0);
    static std::ptrdiff_t IndexOfAny(std::string_view s, std::string_view chars, std::size_t start = 0);
    static std::ptrdiff_t LastIndexOf(std::string_view s, std::string_view value);
    static std::ptrdiff_t LastIndexOf(std::string_view s, char c);

    // Up to `length` bytes from `start`, clamped to the text (never throws, unlike String.Substring).
    static std::string Substring(std::string_view s, std::size_t start,
                                 std::size_t length = std::string_view::npos);

    // Every occurrence, left to right, non-overlapping. An empty `oldValue` (an error in .NET) leaves the
    // text unchanged.
    static std::string Replace(std::string_view s, std::string_view oldValue, std::string_view newValue);
    static std::string Replace(std::string_view s, char oldChar, char newChar);

    template <typename Range>
    static std::string Join(std::string_view separator, const Range& parts) {
        std::string out;
        bool first = true;
        for (const auto& p : parts) {
            if (!first) out.append(separator);
            first = false;
            out.append(std::string_view(p));
        }
        return out;
    }
    static std::string Join(std::string_view separator, std::initializer_list<std::string_view> parts) {
        return Join<std::initializer_list<std::string_view>>(separator, parts);
    }

    static bool IsNullOrEmpty(std::string_view s) { return s.empty(); }
    static bool IsNullOrEmpty(const char* s) { return s == nullptr || *s == '\0'; }
    static bool IsNullOrWhiteSpace(std::string_view s);
    static bool IsNullOrWhiteSpace(const char* s) {
        return s == nullptr || IsNullOrWhiteSpace(std::string_view(s));
    }
    // Char.IsWhiteSpace.
    static bool IsWhiteSpace(char32_t c);

    // NumberStyles.Integer, invariant culture: optional white space, one optional sign, ASCII digits,
    // optional white space (trailing NUL characters are ignored, as .NET does). Overflow or anything else
    // fails; `result` is then 0.
    static bool TryParseInt(std::string_view s, std::int32_t& result);
    static bool TryParseInt(std::string_view s, std::int64_t& result);
    // NumberStyles.Float | AllowThousands, invariant culture: white space, sign, digits with "," group
    // separators before the decimal point, ".", an exponent, "Infinity"/"-Infinity"/"NaN" (any case).
    // Values too large become infinity, too small zero (as .NET Core 3.0 and later); `result` is 0 on
    // failure.
    static bool TryParseDouble(std::string_view s, double& result);
    static bool TryParseFloat(std::string_view s, float& result);
};

// For maps keyed "ordinal, ignoring case".
struct OrdinalIgnoreCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const;
};
struct OrdinalIgnoreCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return Str::Equals(a, b, StringComparison::OrdinalIgnoreCase);
    }
};
struct OrdinalIgnoreCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return Str::Compare(a, b, StringComparison::OrdinalIgnoreCase) < 0;
    }
};

}  // namespace engine
