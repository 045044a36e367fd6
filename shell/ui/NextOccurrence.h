#pragma once
// The next occurrence of a needle in a text for a series of queries whose start never moves backwards. It
// remembers the last answer, so the whole series reads the text about once: this is what keeps the markup
// scanners linear on texts full of openings that never close.
#include <cstddef>
#include <string_view>

namespace vorn {

class NextOccurrence {
public:
    NextOccurrence(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

    // The first occurrence at or after `from` (npos when none); `from` must not be less than in earlier calls.
    std::size_t From(std::size_t from) {
        if (known_ && (found_ == std::string_view::npos || found_ >= from)) return found_;
        known_ = true;
        found_ = from > text_.size() ? std::string_view::npos : text_.find(needle_, from);
        return found_;
    }

private:
    std::string_view text_;
    std::string_view needle_;
    std::size_t found_ = std::string_view::npos;
    bool known_ = false;
};

}  // namespace vorn
