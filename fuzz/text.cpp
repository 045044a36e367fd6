// Format strings, number texts and split/trim inputs reach the text helpers from content and servers:
// none of them may crash, whatever the bytes.
#include "engine/text/Format.h"
#include "engine/text/Str.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Runs the same bytes through the text helpers in turn: as a format string with fixed arguments,
// as a number format, as number text, and cut in two as subject and separators. Results are
// discarded, so a run fails only by crashing or by letting an exception escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string out;
    (void)engine::TryFormat(out, input, 42, -1.5, "text", std::uint32_t{0xCBF43926}, true, 0.1f);
    const auto spec = input.substr(0, 24);  // bounded: precision and pattern length stay small
    // Zero, a small negative, an ordinary fraction, a 301-digit magnitude and the smallest
    // positive subnormal double.
    for (double v : {0.0, -0.001, 1234.5678, 1e300, 5e-324}) {
        // A malformed spec may be refused with FormatException; any other exception escapes and
        // ends the run.
        try {
            (void)engine::FormatNumber(v, spec);
        } catch (const engine::FormatException&) {
        }
    }
    try {
        (void)engine::FormatNumber(-123456789, spec);
    } catch (const engine::FormatException&) {
    }
    double d = 0;
    float f = 0;
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    (void)engine::Str::TryParseDouble(input, d);
    (void)engine::Str::TryParseFloat(input, f);
    (void)engine::Str::TryParseInt(input, i32);
    (void)engine::Str::TryParseInt(input, i64);
    // Size 9 gives 4 bytes here and 5 in rest; size 1 leaves this half empty, so empty separators
    // and search texts are tried too.
    const auto half = input.substr(0, size / 2);
    const auto rest = input.substr(size / 2);
    (void)engine::Str::SplitAny(rest, half.substr(0, 4), 3, engine::SplitOptions::RemoveEmptyEntries);
    (void)engine::Str::Split(rest, half, engine::SplitOptions::TrimEntries);
    (void)engine::Str::Trim(rest, half.substr(0, 4));
    (void)engine::Str::ToUpperInvariant(input);
    (void)engine::Str::Compare(half, rest, engine::StringComparison::OrdinalIgnoreCase);
    (void)engine::Str::IndexOf(rest, half.substr(0, 3), 0, engine::StringComparison::OrdinalIgnoreCase);
    (void)engine::Str::EndsWith(rest, half.substr(0, 3), engine::StringComparison::OrdinalIgnoreCase);
    return 0;
}
