#pragma once
// Placeholders in a laid-out animated or chat text: "<color=#" + six digits + "00>", line feeds, a run of
// "_", line feeds, "</color>". Numbered placeholders (animated text) carry their entry's number in the six
// digits, as "(<color=#[0-9]{6}00>)(\n*)(_+)\n*</color>" finds them; chat placeholders are
// "<color=#00000000>" and are told apart by order only, as "(?<=<color=#00000000>\n*)_+(?=\n*</color>)"
// finds their runs. One pass, linear in the text.
#include <cstddef>
#include <string_view>
#include <vector>

namespace vorn {

struct OccupyMatch {
    std::size_t index = 0;      // the opening colour tag
    std::size_t length = 0;     // tag to the end of "</color>"
    std::size_t runStart = 0;   // the first "_"
    std::size_t runLength = 0;  // number of "_"
    int number = -1;            // the six digits (numbered placeholders only)
};

class OccupyScanner {
public:
    static constexpr std::size_t OPEN_TAG_LENGTH = 17;  // "<color=#nnnnnn00>"

    static std::vector<OccupyMatch> Numbered(std::string_view text);
    static std::vector<OccupyMatch> Chat(std::string_view text);
};

}  // namespace vorn
