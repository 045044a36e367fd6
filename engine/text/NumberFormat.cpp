/*
 * Turns integers and floating-point numbers into text under standard specifiers and custom
 * patterns. Both kinds become a Decimal, a digit string with a power of ten, and rounding, scaling
 * and layout work on those digits rather than on binary values. Integers enter through
 * FormatWhole, which answers hex and plain decimal directly; reals enter through FormatReal, which
 * picks shortest or exact digits. FormatStandard writes the letter formats, while FormatCustom
 * chooses a section, analyses it, rounds and applies it. Rounding must come before writing, since
 * the writers simply leave out digits they have no place for.
 */
#include "engine/text/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/compat/Charconv.h"

namespace engine {
namespace {

// Significant digits a value is rounded to before a custom pattern is applied, as .NET does.
constexpr int kDoubleCustomPrecision = 15;
constexpr int kFloatCustomPrecision = 7;
constexpr int kMaxPrecision = 999;

// value = 0.d1d2d3... x 10^scale; no leading or trailing zeros in `digits`; zero has no digits.
struct Decimal {
    bool negative = false;
    // 1234.5 is "12345" with scale 4, and 0.05 is "5" with scale -1. A positive scale is the
    // number of digits before the point.
    std::string digits;
    int scale = 0;
    bool IsZero() const { return digits.empty(); }
};

// The type the digits came from. It decides the rounding ahead of a custom pattern and the point
// where the general format turns to an exponent.
enum class Source { Integer, Double, Float };

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Dropping trailing zeros leaves the scale alone, so 1200 becomes "12" with scale 4. Only a
    // value with no digits left is reset, because the writers expect zero to have scale 0.
    if (d.digits.empty()) d.scale = 0;
}

Decimal FromUnsigned(std::uint64_t v, bool negative) {
    Decimal d;
    d.negative = negative;
    if (v == 0) return d;
    d.digits = std::to_string(v);
    d.scale = static_cast<int>(d.digits.size());
    StripTrailingZeros(d);
    return d;
}

// Reads "d.ddddde±x" as written by to_chars in scientific form.
Decimal FromScientific(const char* begin, const char* end, bool negative) {
    Decimal d;
    d.negative = negative;
    const char* e = std::find(begin, end, 'e');
    for (const char* p = begin; p < e; ++p)
        if (*p != '.') d.digits.push_back(*p);
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus sign is read
    // as part of the number.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) return Decimal{negative, {}, 0};
    d.digits.erase(0, first);
    // The text has one digit before its point and Decimal has none, hence the one added:
    // "1.25e+02" gives "125" with scale 3.
    d.scale = exponent + 1;
    StripTrailingZeros(d);
    return d;
}

// The exact decimal value of a double (at most 767 significant digits).
Decimal Exact(double v) {
    char buf[800];
    // A precision of 766 after the point plus the digit before it makes 767 digits. With the point
    // and an exponent such as e-308 that still fits in 800 characters.
    const auto r = compat::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 766);
    return FromScientific(buf, r.ptr, std::signbit(v));
}

// T must stay the value's own type: the shortest digits that identify a float are fewer than those
// of the same value widened to double.
template <typename T>
Decimal Shortest(T v) {
    char buf[64];
    const auto r = compat::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    return FromScientific(buf, r.ptr, std::signbit(v));
}

// Keeps `count` significant digits, rounding half away from zero on the decimal digits.
void Round(Decimal& d, long long count) {
    if (count >= static_cast<long long>(d.digits.size())) return;
    // A negative count means the value is below a tenth of the last place kept, so it rounds to
    // zero. The negative flag stays set, and the standard formats still write the minus.
    if (count < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    // Only the first dropped digit decides. To round up, trailing nines are removed, as they turn
    // into implied zeros, and the digit before them is raised: "1996" cut to three digits becomes
    // "2", still with scale 4, which is 2000.
    const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
    d.digits.resize(static_cast<std::size_t>(count));
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        // All kept digits were nines, or none were kept, so the carry makes a new leading digit:
        // "996" with scale 3 cut to two digits becomes "1" with scale 4. With a count of 0 this is
        // how 0.5 rounds to 1.
        if (d.digits.empty()) {
            d.digits = "1";
            ++d.scale;
        } else {
            ++d.digits.back();
        }
    }
    StripTrailingZeros(d);
}

// Positions outside the stored digits read as '0'. This supplies the stripped trailing zeros and,
// through negative positions, the zeros between the point and the first digit of a small number.
char DigitAt(const Decimal& d, long long i) {
    return i >= 0 && i < static_cast<long long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)]
                                                                 : '0';
}

// Integer part, then `decimals` digits after the point.
void AppendFixed(std::string& out, const Decimal& d, int decimals, bool groups) {
    if (d.scale <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < d.scale; ++i) {
            out.push_back(DigitAt(d, i));
            const int remaining = d.scale - 1 - i;
            // A comma follows whenever a multiple of three integer digits is still to come:
            // 1234567 has six left after the 1 and three after the 4, giving 1,234,567.
            if (groups && remaining > 0 && remaining % 3 == 0) out.push_back(',');
        }
    }
    if (decimals > 0) {
        out.push_back('.');
        // The first decimal sits at position scale. For 0.05 the scale is -1, so position -1 reads
        // '0' and position 0 reads '5'.
        for (int k = 0; k < decimals; ++k) out.push_back(DigitAt(d, static_cast<long long>(d.scale) + k));
    }
}

// A negative exponent shows its minus regardless of positiveSign, which only controls the plus.
// minDigits pads with zeros and never shortens the exponent.
void AppendExponent(std::string& out, int exponent, char e, int minDigits, bool positiveSign) {
    out.push_back(e);
    if (exponent < 0)
        out.push_back('-');
    else if (positiveSign)
        out.push_back('+');
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits)
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out.append(digits);
}

// .NET's general format: fixed unless the exponent is at or past `maxDigits` or below -5.
void AppendGeneral(std::string& out, const Decimal& d, int maxDigits, char e) {
    int digPos = d.scale;
    bool scientific = false;
    // The lower limit lies between 0.0001, which has scale -3 and stays fixed, and 0.00001, which
    // has scale -4 and becomes 1E-05. Scientific form then puts one digit before the point.
    if (!d.IsZero() && (digPos > maxDigits || digPos < -3)) {
        digPos = 1;
        scientific = true;
    }
    std::size_t i = 0;
    if (digPos > 0) {
        for (; digPos > 0; --digPos) out.push_back(i < d.digits.size() ? d.digits[i++] : '0');
    } else {
        out.push_back('0');
    }
    // Zeros come first when the scale is negative, then the digits not yet written. With neither,
    // no point is written, so 5 stays "5".
    if (i < d.digits.size() || digPos < 0) {
        out.push_back('.');
        for (; digPos < 0; ++digPos) out.push_back('0');
        out.append(d.digits, i, std::string::npos);
    }
    if (scientific) AppendExponent(out, d.scale - 1, e, 2, true);
}

struct Standard {
    // The letter keeps its case, since that selects e or E in exponents and the case of hex
    // digits.
    char letter = 0;
    int precision = -1;  // -1: none given
};

// A standard specifier is one letter and up to nine digits; anything else is a custom pattern.
bool ParseStandard(std::string_view format, Standard& out) {
    if (format.empty()) return false;
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    // Nine digits at most also keep the precision from overflowing an int before it is compared
    // with the maximum.
    if (format.size() > 10) return false;
    int precision = -1;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return false;
        precision = (precision < 0 ? 0 : precision) * 10 + (format[i] - '0');
    }
    if (precision > kMaxPrecision) throw FormatException("format precision too large");
    out = {c, precision};
    return true;
}

std::string Signed(const Decimal& d, std::string body) {
    return d.negative ? "-" + body : body;
}

// Takes the Decimal by value because rounding and percent scaling change it. The sign is added
// after the body is built, so -0.001 with "F2" gives -0.00.
std::string FormatStandard(Decimal d, Source source, Standard spec) {
    const char upper = static_cast<char>(spec.letter >= 'a' ? spec.letter - 'a' + 'A' : spec.letter);
    std::string out;
    switch (upper) {
        case 'F':
        case 'N': {
            const int p = spec.precision < 0 ? 2 : spec.precision;
            // Keeps the integer digits plus p decimals: 1234.567 has scale 4, so "F2" keeps six
            // digits and gives 1234.57.
            Round(d, static_cast<long long>(d.scale) + p);
            AppendFixed(out, d, p, upper == 'N');
            return Signed(d, out);
        }
        case 'E': {
            const int p = spec.precision < 0 ? 6 : spec.precision;
            // Must run before the exponent is taken from the scale, because a carry can raise it:
            // 9.99 with "E1" becomes "1" with scale 2 and prints 1.0E+001.
            Round(d, p + 1LL);
            out.push_back(DigitAt(d, 0));
            if (p > 0) {
                out.push_back('.');
                for (int k = 1; k <= p; ++k) out.push_back(DigitAt(d, k));
            }
            AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, spec.letter == 'e' ? 'e' : 'E', 3, true);
            return Signed(d, out);
        }
        case 'P': {
            const int p = spec.precision < 0 ? 2 : spec.precision;
            // Adding 2 to the scale multiplies by 100 without any loss, so 0.125 with "P1" gives
            // 12.5 %. Zero keeps scale 0, or AppendFixed would write two integer digits for it.
            if (!d.IsZero()) d.scale += 2;
            Round(d, static_cast<long long>(d.scale) + p);
            AppendFixed(out, d, p, true);
            return Signed(d, out + " %");
        }
        case 'C': {
            // Invariant culture: "¤1,234.57", negative "(¤1,234.57)".
            const int p = spec.precision < 0 ? 2 : spec.precision;
            Round(d, static_cast<long long>(d.scale) + p);
            out = "\xC2\xA4";
            AppendFixed(out, d, p, true);
            return d.negative ? "(" + out + ")" : out;
        }
        case 'G':
        case 'R': {
            const char e = spec.letter == 'g' || spec.letter == 'r' ? 'e' : 'E';
            int maxDigits = 0;
            if (upper == 'G' && spec.precision > 0) {
                Round(d, spec.precision);
                maxDigits = spec.precision;
            } else {
                // Shortest digits (the caller made them so); integers print every digit.
                const int floor = source == Source::Double ? 15 : source == Source::Float ? 7 : 0;
                // For an integer the limit equals its own digit count, so it never turns
                // scientific here. A double does so above 15 integer digits, or above its number
                // of significant digits if that is larger: 1E+15 needs 16 places but has one
                // digit.
                maxDigits = source == Source::Integer ? std::max(d.scale, 1)
                                                      : std::max(static_cast<int>(d.digits.size()), floor);
            }
            AppendGeneral(out, d, maxDigits, e);
            return Signed(d, out);
        }
        default:
            throw FormatException(std::string("format specifier was invalid: ") + spec.letter);
    }
}

// ---- custom patterns ----

// The sections of a pattern, split at ";" outside quotes and escapes.
std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            const auto close = format.find(c, i + 1);
            i = close == std::string_view::npos ? format.size() : close;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(std::min(start, format.size())));
    return sections;
}

// What one section asks for, counted in placeholders. "#,##0.00" gives digitCount 6, decimalPos 4
// (placeholders before the point), firstZero 3, lastZero 6 (one past the last '0') and groups set.
// scaleAdjust is a power of ten applied before rounding.
struct Pattern {
    int digitCount = 0;
    int decimalPos = -1;
    int firstZero = std::numeric_limits<int>::max();
    int lastZero = 0;
    int scaleAdjust = 0;
    bool groups = false;
    bool scientific = false;
};

bool ExponentFollows(std::string_view f, std::size_t i) {
    return (i < f.size() && f[i] == '0') ||
           (i + 1 < f.size() && (f[i] == '+' || f[i] == '-') && f[i + 1] == '0');
}

Pattern Analyse(std::string_view f) {
    Pattern p;
    int thousandPos = -1;
    int thousandCount = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        switch (c) {
            case '#':
                ++p.digitCount;
                break;
            case '0':
                if (p.firstZero == std::numeric_limits<int>::max()) p.firstZero = p.digitCount;
                ++p.digitCount;
                p.lastZero = p.digitCount;
                break;
            case '.':
                if (p.decimalPos < 0) p.decimalPos = p.digitCount;
                break;
            case ',':
                // Commas before the first placeholder or after the point have no effect. Adjacent
                // commas raise the count; a comma at a new place shows that the earlier ones stood
                // between digits, so they meant grouping.
                if (p.digitCount > 0 && p.decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == p.digitCount) {
                            ++thousandCount;
                            break;
                        }
                        p.groups = true;
                    }
                    thousandPos = p.digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                p.scaleAdjust += 2;
                break;
            case '\\':
                ++i;
                break;
            case '\'':
            case '"': {
                const auto close = f.find(c, i + 1);
                i = close == std::string_view::npos ? f.size() : close;
                break;
            }
            case 'E':
            case 'e':
                // The zeros after the E give the width of the exponent. They are skipped here so
                // that they are not counted as digit placeholders.
                if (ExponentFollows(f, i + 1)) {
                    ++i;
                    while (i + 1 < f.size() && f[i + 1] == '0') ++i;
                    p.scientific = true;
                }
                break;
            default:
                break;
        }
    }
    if (p.decimalPos < 0) p.decimalPos = p.digitCount;
    if (thousandPos >= 0) {
        // Commas right before the point (or the end) divide by 1000 each; elsewhere they group.
        if (thousandPos == p.decimalPos)
            p.scaleAdjust -= thousandCount * 3;
        else
            p.groups = true;
    }
    return p;
}

// Expects d already scaled and rounded for pat, which must come from the same f. digPos counts the
// integer places still to write, is 0 at the point and negative after it. adjust is the surplus of
// integer digits over placeholders, or the shortage when negative.
std::string ApplyPattern(std::string_view f, const Pattern& pat, const Decimal& d, bool withSign) {
    std::string out;
    if (withSign && d.negative && !d.IsZero()) out.push_back('-');
    // mandatoryInt is how many integer places must appear, counted from the first '0'. lastDigit
    // is minus the number of decimals that must appear: "#,##0.00" gives 1 and -2.
    const int mandatoryInt = pat.firstZero < pat.decimalPos ? pat.decimalPos - pat.firstZero : 0;
    const int lastDigit = pat.lastZero > pat.decimalPos ? pat.decimalPos - pat.lastZero : 0;
    int digPos = 0;
    int adjust = 0;
    if (pat.scientific) {
        digPos = pat.decimalPos;
    } else {
        digPos = std::max(d.scale, pat.decimalPos);
        // 1234 with "0" gives 3, so three digits go out ahead of the placeholder. 7 with "000"
        // gives -2, so two placeholders have no digit of their own.
        adjust = d.scale - pat.decimalPos;
    }
    std::size_t next = 0;  // next digit of d to write
    bool decimalWritten = false;
    bool scientific = pat.scientific;
    auto writeDigit = [&](char ch) {
        out.push_back(ch);
        // Runs before digPos is lowered, so digPos still includes the digit just written: at 4,
        // three more integer digits follow and a comma is due.
        if (pat.groups && digPos > 1 && (digPos - 1) % 3 == 0) out.push_back(',');
    };
    auto nextDigit = [&]() -> char { return next < d.digits.size() ? d.digits[next++] : '\0'; };
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        // The point is included because a pattern may have no integer placeholder: 12.345 with
        // ".00" has to write 12 before the point.
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            // More integer digits than placeholders: the extra ones go before the first placeholder.
            while (adjust > 0) {
                const char ch = nextDigit();
                writeDigit(ch ? ch : '0');
                --digPos;
                --adjust;
            }
        }
        switch (c) {
            case '#':
            case '0': {
                char ch = '\0';
                // No digit belongs to this place yet, so it shows '0' only from the first
                // mandatory place on: 7 prints as 007 with "000" and as 7 with "##0".
                if (adjust < 0) {
                    ++adjust;
                    ch = digPos <= mandatoryInt ? '0' : '\0';
                } else {
                    ch = nextDigit();
                    // Past the stored digits, zeros are still due in integer places, as in 1200,
                    // and in decimals up to the last '0' of the pattern. Later '#' places stay
                    // empty.
                    if (!ch) ch = digPos > lastDigit ? '0' : '\0';
                }
                if (ch) writeDigit(ch);
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point appears only if a decimal is mandatory or digits remain, so 5 with
                // "0.##" prints as 5.
                if (lastDigit < 0 || (pat.decimalPos < pat.digitCount && next < d.digits.size())) {
                    out.push_back('.');
                    decimalWritten = true;
                }
                break;
            case ',':
                break;
            case '\\':
                if (i + 1 < f.size()) out.push_back(f[++i]);
                break;
            case '\'':
            case '"': {
                const auto close = f.find(c, i + 1);
                const auto end = close == std::string_view::npos ? f.size() : close;
                out.append(f.substr(i + 1, end - i - 1));
                i = end;
                break;
            }
            case 'E':
            case 'e':
                if (scientific && ExponentFollows(f, i + 1)) {
                    bool positiveSign = false;
                    std::size_t j = i + 1;
                    if (f[j] == '+' || f[j] == '-') positiveSign = f[j++] == '+';
                    int zeros = 0;
                    while (j < f.size() && f[j] == '0') ++zeros, ++j;
                    // The placeholders before the point take that many digits, so the exponent
                    // shrinks to match: 1234.5 with "0.00E+0" writes 1.23 and then 4 - 1, giving
                    // 1.23E+3.
                    AppendExponent(out, d.IsZero() ? 0 : d.scale - pat.decimalPos, c, std::min(zeros, 10),
                                   positiveSign);
                    i = j - 1;
                    scientific = false;
                } else {
                    out.push_back(c);
                }
                break;
            default:
                out.push_back(c);
                break;
        }
    }
    return out;
}

std::string FormatCustom(const Decimal& value, Source source, std::string_view format) {
    Decimal d = value;
    if (source != Source::Integer)
        Round(d, source == Source::Double ? kDoubleCustomPrecision : kFloatCustomPrecision);
    const auto sections = Sections(format);
    // A missing or empty section falls back to the first one. In that case a negative value gets
    // its minus sign from ApplyPattern.
    auto pick = [&](std::size_t index) -> std::size_t {
        return index < sections.size() && !sections[index].empty() ? index : 0;
    };
    std::size_t section = pick(d.IsZero() ? 2 : d.negative ? 1 : 0);
    for (;;) {
        const auto pat = Analyse(sections[section]);
        Decimal r = d;
        if (!r.IsZero()) {
            // Starts from the unscaled d on each pass, so a second section applies only its own
            // percent signs and commas. Zero is left alone to keep scale 0.
            r.scale += pat.scaleAdjust;
            Round(r, pat.scientific ? pat.digitCount
                                    : static_cast<long long>(r.scale) + pat.digitCount - pat.decimalPos);
            if (r.IsZero()) {
                // A value that rounds to zero is formatted again with the zero section: -0.3 with
                // "0;(0)" prints 0, not (0). The section then equals pick(2), so there is no third
                // pass.
                const auto zero = pick(2);
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        }
        // Only the first section shows the sign itself; the others are written for their case.
        return ApplyPattern(sections[section], pat, r, section == 0);
    }
}

// The standard formats a real number writes with its shortest round-trip digits ("", "R", "G" without a
// precision); the others need its exact value.
bool ShortestFormat(std::string_view format, Standard& spec) {
    if (format.empty()) {
        spec = {'R', -1};
        return true;
    }
    if (!ParseStandard(format, spec)) return false;
    const char upper = static_cast<char>(spec.letter >= 'a' ? spec.letter - 'a' + 'A' : spec.letter);
    return upper == 'R' || (upper == 'G' && spec.precision <= 0);
}

std::string FormatDecimal(const Decimal& exact, Source source, std::string_view format,
                          const Decimal* shortest) {
    Standard spec;
    if (format.empty())
        spec = {'R', -1};
    else if (!ParseStandard(format, spec))
        return FormatCustom(exact, source, format);
    if (shortest && ShortestFormat(format, spec)) return FormatStandard(*shortest, source, spec);
    return FormatStandard(exact, source, spec);
}

template <typename T>
std::string FormatReal(T value, std::string_view format, Source source) {
    // These values have no digits to lay out, so they return before the format is looked at, and
    // even an invalid format does not throw for them.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    Standard spec;
    if (ParseStandard(format, spec)) {
        const char upper = static_cast<char>(spec.letter >= 'a' ? spec.letter - 'a' + 'A' : spec.letter);
        if (upper == 'D' || upper == 'X') throw FormatException("format specifier is for integers only");
    }
    const Decimal shortest = Shortest(value);
    // The exact value takes hundreds of digits to write: only made when the format needs it.
    if (ShortestFormat(format, spec)) return FormatStandard(shortest, source, spec);
    // Fixed decimals have to round the true binary value: 2.675 is stored slightly below that, so
    // "F2" gives 2.67, where the shortest digits would give 2.68. Widening a float to double loses
    // nothing.
    return FormatDecimal(Exact(static_cast<double>(value)), source, format, &shortest);
}

std::string Hex(std::uint64_t bits, int byteSize, const Standard& spec) {
    // Cuts the sign extension back to the type's own width, so -1 as a 4-byte value gives
    // ffffffff. Eight bytes skip this because shifting a 64-bit value by 64 is undefined.
    if (byteSize < 8) bits &= (std::uint64_t{1} << (byteSize * 8)) - 1;
    char buf[17];
    const auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
    std::string digits(buf, r.ptr);
    if (spec.letter == 'X')
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char c) { return static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c); });
    if (spec.precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
    return digits;
}

// Takes the value twice: magnitude with a sign for decimal output, and the raw two's complement
// bits for hex. Letters other than D and X, and custom patterns, go on to FormatDecimal.
std::string FormatWhole(std::uint64_t magnitude, bool negative, std::uint64_t bits, int byteSize,
                        std::string_view format) {
    Standard spec;
    if (ParseStandard(format, spec)) {
        if (spec.letter == 'x' || spec.letter == 'X') return Hex(bits, byteSize, spec);
        if (spec.letter == 'd' || spec.letter == 'D') {
            std::string digits = std::to_string(magnitude);
            if (spec.precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
            return negative ? "-" + digits : digits;
        }
    }
    return FormatDecimal(FromUnsigned(magnitude, negative), Source::Integer, format, nullptr);
}

}  // namespace

std::string FormatInteger(std::int64_t value, int byteSize, std::string_view format) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude
    // 9223372036854775808 does not fit in the signed type.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return FormatWhole(magnitude, negative, static_cast<std::uint64_t>(value), byteSize, format);
}

std::string FormatInteger(std::uint64_t value, int byteSize, std::string_view format) {
    return FormatWhole(value, false, value, byteSize, format);
}

std::string FormatNumber(double value, std::string_view format) {
    return FormatReal(value, format, Source::Double);
}
std::string FormatNumber(float value, std::string_view format) {
    return FormatReal(value, format, Source::Float);
}

}  // namespace engine
