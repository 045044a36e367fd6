/*
 * Cuts a text into its non-empty lines in one pass, stepping once past the end so that an
 * unterminated last line is kept.
 */
#include "shell/common/content/TextLines.h"

namespace vorn {

std::vector<std::string> TextLines::Split(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > start) lines.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

}  // namespace vorn
