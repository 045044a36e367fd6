#pragma once
// The order of two content versions ("1.0.9" < "1.0.10"): dotted decimal pieces compared as numbers, piece
// by piece, a missing piece counting 0. Versions with a piece that is not a decimal number fall back to
// the ordinal text order, which also is what numbers of equal width give.
#include <string_view>

namespace vorn {

// Negative, zero or positive as a is lower than, equal to or higher than b.
int CompareVersions(std::string_view a, std::string_view b);

}  // namespace vorn
