#pragma once
// The keys a pack description may hold and their types. A description is checked against it before it is
// read, so a misspelt or mistyped key stops the pack instead of quietly taking its default
// (`bsae = true` would otherwise leave a bundle out of the base list).
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

namespace vorn::pack {

class PackSchema {
public:
    // One line per problem, "FILE:LINE: KEY: what is wrong", in document order; empty when the
    // description only uses known keys with their types. `file` names the description in the lines.
    static std::vector<std::string> Check(const toml::table& root, std::string_view file);

    // The known key nearest to `key` when it looks like a slip of the hand (a letter or two off, two
    // letters swapped); "" when none is that close.
    static std::string NearestKey(std::string_view key, const std::vector<std::string_view>& known);
};

}  // namespace vorn::pack
