#pragma once
// std::bit_cast where the standard library has it (emscripten's libc++ 13 does not).
#include <bit>
#include <cstring>
#include <type_traits>

namespace engine::compat {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
#endif

}  // namespace engine::compat
