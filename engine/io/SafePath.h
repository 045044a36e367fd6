#pragma once
// Names that come from outside (file lists, bundle tables, archive entries, URLs) are only ever joined
// below a directory of ours. A name passes when it cannot leave that directory.
#include <string_view>

namespace engine {

class SafePath {
public:
    // True for a non-empty relative name with "/" separators: no NUL, no backslash, no leading "/",
    // no drive letter, no "." or ".." piece and no empty piece ("a//b" or a trailing "/").
    static bool IsSafeRelative(std::string_view name);
};

}  // namespace engine
