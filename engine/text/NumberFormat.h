#pragma once
// Number to text with .NET's format specifiers, invariant culture (docs/text.md):
// standard "G", "R", "D", "X"/"x", "F", "N", "E", "P", "C" with an optional precision, and custom
// patterns of "0", "#", ".", ",", "%", "E0", quotes, "\" escapes and ";" sections.
// An invalid specifier (a letter .NET does not know, "D"/"X" on a floating-point value, a precision
// above 999) throws FormatException, as .NET throws at the caller.
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class FormatException : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// `byteSize` is the size of the value's type: "x" prints negative values as two's complement of that size.
std::string FormatInteger(std::int64_t value, int byteSize, std::string_view format);
std::string FormatInteger(std::uint64_t value, int byteSize, std::string_view format);
// An empty format is ToString(): the shortest text that reads back as the same value ("R"),
// in fixed notation unless the exponent calls for "E+XX" (1E+21, 1E-05).
std::string FormatNumber(double value, std::string_view format = {});
std::string FormatNumber(float value, std::string_view format = {});

template <typename T>
requires std::integral<T> &&(!std::same_as<T, bool>)&&(!std::same_as<T, char>)std::string
    FormatNumber(T value, std::string_view format = {}) {
    if constexpr (std::is_signed_v<T>) {
        return FormatInteger(static_cast<std::int64_t>(value), static_cast<int>(sizeof(T)), format);
    } else {
        return FormatInteger(static_cast<std::uint64_t>(value), static_cast<int>(sizeof(T)), format);
    }
}

}  // namespace engine
