#pragma once
// .NET composite formatting: engine::Format("{0} and {1:x8}", a, b) behaves as String.Format with the
// invariant culture (docs/text.md). Items are "{index[,alignment][:format]}"; "{{" and "}}" are braces.
// A malformed format string or an index past the arguments throws FormatException, as .NET does;
// TryFormat is the non-throwing form for texts that come from content or scripts.
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/NumberFormat.h"

namespace engine {

template <typename T>
concept HasToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};

// One argument of a format: a number (with the size of its type), bool, character or text.
// Texts are held by view, so an argument lives only as long as the call it is passed to.
class FormatArg {
  public:
    enum class Kind { Signed, Unsigned, Double, Float, Bool, Char, Text };

    FormatArg(bool v) : kind_(Kind::Bool), signed_(v) {}
    FormatArg(char v) : kind_(Kind::Char), signed_(v) {}
    FormatArg(double v) : kind_(Kind::Double), double_(v) {}
    FormatArg(float v) : kind_(Kind::Float), double_(v) {}
    template <typename T>
    requires std::signed_integral<T> &&(!std::same_as<T, char>)FormatArg(T v)
        : kind_(Kind::Signed), size_(sizeof(T)), signed_(v) {}
    template <typename T>
    requires std::unsigned_integral<T> &&(!std::same_as<T, bool>)&&(!std::same_as<T, char>)FormatArg(T v)
        : kind_(Kind::Unsigned), size_(sizeof(T)), unsigned_(v) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? std::string_view(v) : std::string_view()) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    // Anything with a ToString() (as .NET calls Object.ToString); the text is kept by the argument.
    template <typename T>
    requires HasToString<T> FormatArg(const T& v) : kind_(Kind::Text), owned_(v.ToString()), text_(owned_) {}

    FormatArg(const FormatArg&) = delete;
    FormatArg& operator=(const FormatArg&) = delete;

    // The argument formatted as ToString(format) would; texts, characters and bools ignore the format.
    std::string ToString(std::string_view format) const;

  private:
    Kind kind_;
    int size_ = 8;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double double_ = 0;
    std::string owned_;
    std::string_view text_;
};

std::string FormatArgs(std::string_view format, std::span<const FormatArg* const> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        std::array<const FormatArg*, sizeof...(Args)> pointers{};
        for (std::size_t i = 0; i < pointers.size(); ++i) pointers[i] = &list[i];
        return FormatArgs(format, pointers);
    }
}

// Format without throwing: false (and `out` untouched) for a malformed format or a missing argument.
template <typename... Args>
bool TryFormat(std::string& out, std::string_view format, const Args&... args) noexcept {
    try {
        out = Format(format, args...);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace engine
