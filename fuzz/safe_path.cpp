// List names (file lists, bundle tables, archive entries) are joined below our own folders. Whatever the
// check lets through must not be able to climb out, checked here by a walk of its own.
#include <cstdint>
#include <string_view>

#include "engine/io/SafePath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (!engine::SafePath::IsSafeRelative(name)) return 0;
    if (name.empty() || name.front() == '/' || name.back() == '/') __builtin_trap();
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) __builtin_trap();
    if (name.find("//") != std::string_view::npos) __builtin_trap();
    long depth = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const auto piece = name.substr(start, end - start);
        depth += piece == ".." ? -1 : (piece == "." ? 0 : 1);
        if (depth <= 0) __builtin_trap();
        start = end + 1;
    }
    return 0;
}
