/*
 * Wraps `fnmatch`, treating an empty pattern like "*" and copying both views because the C
 * function needs terminated strings.
 */
#include "tools/devserver/Glob.h"

#include <fnmatch.h>

#include <string>

namespace devserver {

bool GlobMatch(std::string_view pattern, std::string_view text, bool ignoreCase) {
    if (pattern.empty() || pattern == "*") return true;
    const std::string p(pattern), t(text);
    return fnmatch(p.c_str(), t.c_str(), ignoreCase ? FNM_CASEFOLD : 0) == 0;
}

}  // namespace devserver
