#pragma once
// Floating-point to_chars / from_chars where the standard library has them, otherwise our own forms (the
// libc++ 13 of emscripten has only the integer ones). The own forms give the same text and values: the
// shortest round-trip digits through snprintf, read back through strtod; parsing follows from_chars (no
// leading space or '+', no hexadecimal prefix, out-of-range leaves the value alone). They need the C
// locale, which the programs never leave. Integer conversions are std's in both cases.
#include <charconv>
#include <system_error>

namespace engine::compat {

namespace fallback {
// Shortest text that reads back as the value: fixed or scientific, whichever is shorter (fixed on a tie).
std::to_chars_result to_chars(char* first, char* last, double value);
std::to_chars_result to_chars(char* first, char* last, float value);
// Only std::chars_format::scientific: shortest digits, or `precision` digits after the point.
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision);
// Only std::chars_format::general (fixed or scientific notation).
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format format = std::chars_format::general);
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format format = std::chars_format::general);
}  // namespace fallback

#if defined(__cpp_lib_to_chars)
using std::from_chars;
using std::to_chars;
#else
using fallback::from_chars;
using fallback::to_chars;
using std::from_chars;
using std::to_chars;
#endif

}  // namespace engine::compat
