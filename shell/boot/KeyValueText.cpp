#include "shell/boot/KeyValueText.h"

#include "engine/text/Str.h"
#include "shell/common/FirstUtil.h"

namespace vorn {

std::vector<KeyValueText::Pair> KeyValueText::Read(std::string_view text) {
    std::vector<Pair> out;
    for (const std::string& line : FirstUtil::ReadAllLines(text)) {
        // Only the first two pieces matter: split once more than needed.
        std::vector<std::string> pieces = engine::Str::Split(line, '=', 3);
        if (pieces.size() < 2) continue;
        out.emplace_back(engine::Str::Trim(pieces[0]), engine::Str::Trim(pieces[1]));
    }
    return out;
}

}  // namespace vorn
