#pragma once
// Levenshtein distance (insertions, deletions and substitutions of one byte count 1), for suggesting the name
// a user most likely meant. In core so that settings, at the bottom, can use it too.
#include <cstddef>
#include <string_view>

namespace engine {

std::size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace engine
