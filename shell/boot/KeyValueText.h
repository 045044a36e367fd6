#pragma once
// The boot's own key=value reader (package and out gameDefine and version texts): lines split at "\r" and
// "\n" with empty lines dropped; each line split at every "=" keeping empty pieces; a line of fewer than
// two pieces is skipped; key and value are the first two pieces trimmed, so anything after a second "="
// is dropped. Keys are case-sensitive; a later line overwrites an earlier one.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class KeyValueText {
public:
    using Pair = std::pair<std::string, std::string>;
    // The pairs in text order (a repeated key appears each time; apply them in order).
    static std::vector<Pair> Read(std::string_view text);
};

}  // namespace vorn
