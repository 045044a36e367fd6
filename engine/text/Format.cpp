/*
 * Expands composite format strings into text. FormatArgs copies literal characters, folds doubled
 * braces, and for each item parses the index, alignment and format, then has the chosen argument
 * render itself through ToString and pads the result. Parsing moves one position through the
 * string, which the small helpers advance by reference. The output is built in a local string, so
 * an exception leaves the caller with no partial text.
 */
#include "engine/text/Format.h"

#include "engine/text/Utf8.h"

namespace engine {
namespace {

// The limits .NET puts on an item's index and alignment.
constexpr int kItemLimit = 1'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void Malformed(std::size_t pos) {
    throw FormatException("input string was not in a correct format (at " + std::to_string(pos) + ")");
}

// Needs at least one digit at pos and leaves pos on the first character after the number. The
// limit is tested after each digit, so value is at most 9,999,999 when tested and the int cannot
// overflow.
int ReadNumber(std::string_view f, std::size_t& pos) {
    if (pos >= f.size() || !IsDigit(f[pos])) Malformed(pos);
    int value = 0;
    while (pos < f.size() && IsDigit(f[pos])) {
        value = value * 10 + (f[pos++] - '0');
        if (value >= kItemLimit) Malformed(pos);
    }
    return value;
}

std::size_t CharacterCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += utf8::Decode(s, i).length) ++n;
    return n;
}

void SkipSpaces(std::string_view f, std::size_t& pos) {
    while (pos < f.size() && f[pos] == ' ') ++pos;
}

}  // namespace

std::string FormatArg::ToString(std::string_view format) const {
    switch (kind_) {
        case Kind::Signed:
            return FormatInteger(signed_, size_, format);
        case Kind::Unsigned:
            return FormatInteger(unsigned_, size_, format);
        case Kind::Double:
            return FormatNumber(double_, format);
        case Kind::Float:
            // The float was widened to double for storage. Casting it back picks the float
            // overload, which writes 0.1f as 0.1 rather than 0.10000000149011612.
            return FormatNumber(static_cast<float>(double_), format);
        case Kind::Bool:
            return signed_ ? "True" : "False";
        case Kind::Char:
            return std::string(1, static_cast<char>(signed_));
        case Kind::Text:
            return std::string(text_);
    }
    return {};
}

std::string FormatArgs(std::string_view f, std::span<const FormatArg* const> args) {
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    std::size_t pos = 0;
    for (;;) {
        while (pos < f.size()) {
            const char c = f[pos];
            if (c == '}') {
                if (pos + 1 < f.size() && f[pos + 1] == '}') {
                    out.push_back('}');
                    pos += 2;
                    continue;
                }
                Malformed(pos);
            }
            if (c == '{') {
                if (pos + 1 < f.size() && f[pos + 1] == '{') {
                    out.push_back('{');
                    pos += 2;
                    continue;
                }
                break;
            }
            out.push_back(c);
            ++pos;
        }
        if (pos >= f.size()) break;
        ++pos;  // '{'
        const int index = ReadNumber(f, pos);
        SkipSpaces(f, pos);
        bool left = false;
        int width = 0;
        if (pos < f.size() && f[pos] == ',') {
            ++pos;
            SkipSpaces(f, pos);
            if (pos < f.size() && f[pos] == '-') {
                left = true;
                ++pos;
            }
            width = ReadNumber(f, pos);
            SkipSpaces(f, pos);
        }
        std::string_view spec;
        if (pos < f.size() && f[pos] == ':') {
            const std::size_t start = ++pos;
            // The format runs to the first closing brace, so a doubled one is no escape here, and
            // an opening brace is an error.
            while (pos < f.size() && f[pos] != '}') {
                if (f[pos] == '{') Malformed(pos);
                ++pos;
            }
            spec = f.substr(start, pos - start);
        }
        if (pos >= f.size() || f[pos] != '}') Malformed(pos);
        ++pos;
        // Checked only after the whole item is parsed, so a malformed item is reported as such
        // even when its index is also too large.
        if (static_cast<std::size_t>(index) >= args.size())
            throw FormatException("index (zero based) must be less than the size of the argument list");
        const std::string text = args[static_cast<std::size_t>(index)]->ToString(spec);
        // Alignment counts characters, not bytes.
        const std::size_t length = CharacterCount(text);
        // Comparing first keeps the unsigned subtraction from wrapping when the text is wider than
        // the field. With "{0,-5}" the text "ab" gets three spaces after it, while a six-character
        // text is kept whole.
        const std::size_t pad = static_cast<std::size_t>(width) > length ? width - length : 0;
        if (!left) out.append(pad, ' ');
        out.append(text);
        if (left) out.append(pad, ' ');
    }
    return out;
}

}  // namespace engine
