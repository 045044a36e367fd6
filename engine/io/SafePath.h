#pragma once
// Names that come from outside (file lists, bundle tables, archive entries, URLs) are only ever joined
// below a directory of ours. A name passes when it cannot leave that directory.
// Header only: the content library, which links no engine code, checks file-list names with it too.
#include <string_view>

namespace engine {

class SafePath {
public:
    // True for a non-empty relative name with "/" separators: no NUL, no backslash, no leading "/",
    // no drive letter, no "." or ".." piece and no empty piece ("a//b" or a trailing "/").
    static bool IsSafeRelative(std::string_view name) {
        if (name.empty() || name.front() == '/') return false;
        if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." is absolute on some systems
        std::size_t start = 0;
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
};

}  // namespace engine
