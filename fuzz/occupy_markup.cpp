// Placeholders in laid-out animated and chat texts, whose text partly comes from chat lines: the numbered
// and the chat placeholder scanners. Checks bounds, order and shape, and for short texts the numbered
// scanner against std::regex with its pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "shell/ui/OccupyScanner.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckShape(const std::string& text, const std::vector<vorn::OccupyMatch>& ms) {
    std::size_t end = 0;
    for (const auto& m : ms) {
        Check(m.index >= end && m.index + m.length <= text.size());
        Check(m.runStart >= m.index + vorn::OccupyScanner::OPEN_TAG_LENGTH && m.runLength > 0);
        Check(m.runStart + m.runLength <= m.index + m.length);
        Check(text.find_first_not_of('_', m.runStart) >= m.runStart + m.runLength);
        Check(text.compare(m.index + m.length - 8, 8, "</color>") == 0);
        end = m.index + m.length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto numbered = vorn::OccupyScanner::Numbered(text);
    const auto chat = vorn::OccupyScanner::Chat(text);
    CheckShape(text, numbered);
    CheckShape(text, chat);
    for (const auto& m : numbered) Check(m.number >= 0 && m.number <= 999999);
    for (const auto& m : chat) Check(text.compare(m.index, 17, "<color=#00000000>") == 0);
    if (size <= 96 && text.find('\0') == std::string::npos) {
        static const std::regex re("(<color=#[0-9]{6}00>)(\n*)(_+)\n*</color>");
        std::size_t i = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it, ++i) {
            Check(i < numbered.size());
            Check(numbered[i].index == static_cast<std::size_t>(it->position(0)));
            Check(numbered[i].runStart == static_cast<std::size_t>(it->position(3)));
            Check(numbered[i].runLength == static_cast<std::size_t>(it->length(3)));
        }
        Check(i == numbered.size());
    }
    return 0;
}
