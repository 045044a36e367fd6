// Chat and animated-text markup from outside (other players' chat lines): the scanners of sprites,
// struck-through phrases and links. Checks that matches are in order, inside the text, never overlapping,
// shaped as their markup, and, for short texts, the same as std::regex finds with the patterns they stand for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ui/MarkupScanner.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckShape(std::string_view text, const std::vector<vorn::MarkupMatch>& ms, std::string_view open) {
    std::size_t end = 0;
    for (const auto& m : ms) {
        Check(m.index >= end && m.index + m.length <= text.size());
        Check(text.substr(m.index, open.size()) == open);
        Check(m.key.data() >= text.data() + m.index && m.key.data() + m.key.size() <= text.data() + m.index + m.length);
        Check(m.key.find('\n') == std::string_view::npos && m.phrase.find('\n') == std::string_view::npos);
        end = m.index + m.length;
    }
}

void SameAsRegex(const std::string& text, const std::vector<vorn::MarkupMatch>& ms, const std::regex& re, int key,
                 int phrase) {
    std::size_t i = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it, ++i) {
        Check(i < ms.size());
        Check(ms[i].index == static_cast<std::size_t>(it->position(0)));
        Check(ms[i].length == static_cast<std::size_t>(it->length(0)));
        Check(ms[i].key == (*it)[key].str());
        if (phrase) Check(ms[i].phrase == (*it)[phrase].str());
    }
    Check(i == ms.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto sprites = vorn::MarkupScanner::Sprites(text);
    const auto dels = vorn::MarkupScanner::StruckThrough(text);
    const auto links = vorn::MarkupScanner::Links(text);
    CheckShape(text, sprites, "<spt>");
    CheckShape(text, dels, "<del>");
    CheckShape(text, links, "<a");
    const std::string replaced = vorn::MarkupScanner::Replace(text, links, [](const vorn::MarkupMatch& m) {
        return std::string(m.phrase);
    });
    Check(replaced.size() <= text.size());
    // ECMAScript's "." also refuses "\r" and the NUL-free texts keep std::regex on its well-trodden path.
    if (size <= 64 && text.find('\r') == std::string::npos && text.find('\0') == std::string::npos) {
        static const std::regex sprite("(<spt>(.+?)</spt>)"), del("(<del>(.+?)</del>)"), link("<a=?(.*?)>(.*?)</a>");
        SameAsRegex(text, sprites, sprite, 2, 0);
        SameAsRegex(text, dels, del, 2, 0);
        SameAsRegex(text, links, link, 1, 2);
    }
    return 0;
}
