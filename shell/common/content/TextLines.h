#pragma once
// Line splitting of the content's small texts (file lists, version and configuration texts).
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TextLines {
public:
    // Pieces of a text split at "\r" and "\n", empty pieces dropped; empty for an empty text.
    static std::vector<std::string> Split(std::string_view text);
};

}  // namespace vorn
