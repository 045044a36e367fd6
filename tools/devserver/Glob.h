#pragma once
// Shell-style patterns for hosts and paths in fault rules: "*" matches any run of characters ("/" too),
// "?" one character, "[abc]" a set. Host patterns are compared without case.
#include <string_view>

namespace devserver {

bool GlobMatch(std::string_view pattern, std::string_view text, bool ignoreCase = false);

}  // namespace devserver
