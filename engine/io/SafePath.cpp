/*
 * Walks a name piece by piece between slashes and refuses it at the first piece that breaks a
 * rule.
 */
#include "engine/io/SafePath.h"

namespace engine {

bool SafePath::IsSafeRelative(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." is absolute on some systems
    std::size_t start = 0;
    // The "<=" gives "a/" a second pass at start 2, which finds the empty last piece.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view piece = name.substr(start, end - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        for (char c : piece) {
            if (c == '\0' || c == '\\') return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace engine
