/*
 * Finds placeholders in a text by walking from one opening colour tag to the next. Both scanners
 * take their starting points from a NextOccurrence, whose queries must never move backwards, and
 * let RunAfter check what follows the tag. A match moves the search past its closing tag, while a
 * rejected candidate moves it by one character only, so a placeholder beginning inside the
 * rejected stretch is still found.
 */
#include "shell/ui/OccupyScanner.h"

#include <optional>

#include "shell/ui/NextOccurrence.h"

namespace vorn {

namespace {

constexpr std::string_view kClose = "</color>";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The part after an opening tag that ends at `tagEnd`: line feeds, underscores, line feeds, "</color>".
std::optional<OccupyMatch> RunAfter(std::string_view text, std::size_t tagStart, std::size_t tagEnd) {
    std::size_t i = tagEnd;
    while (i < text.size() && text[i] == '\n') ++i;
    const std::size_t run = i;
    while (i < text.size() && text[i] == '_') ++i;
    // At least one underscore is required, so a tag around nothing but line feeds is no
    // placeholder.
    if (i == run) return std::nullopt;
    const std::size_t runEnd = i;
    while (i < text.size() && text[i] == '\n') ++i;
    if (text.substr(i, kClose.size()) != kClose) return std::nullopt;
    OccupyMatch m;
    m.index = tagStart;
    m.length = i + kClose.size() - tagStart;
    m.runStart = run;
    m.runLength = runEnd - run;
    return m;
}

}  // namespace

std::vector<OccupyMatch> OccupyScanner::Numbered(std::string_view text) {
    std::vector<OccupyMatch> out;
    NextOccurrence opens(text, "<color=#");
    for (std::size_t from = 0;;) {
        const std::size_t start = opens.From(from);
        if (start == std::string_view::npos) break;
        from = start + 1;
        const std::string_view tag = text.substr(start, OPEN_TAG_LENGTH);
        // The size test must come first, because substr(14) throws on a tag that the end of the
        // text cuts below 14 characters.
        if (tag.size() < OPEN_TAG_LENGTH || tag.substr(14) != "00>") continue;
        int number = 0;
        bool digits = true;
        for (std::size_t k = 8; k < 14; ++k) {
            digits = digits && IsDigit(tag[k]);
            // "<color=#00001200>" gives 12; a non-digit spoils the sum, but such a tag is dropped
            // below.
            number = number * 10 + (tag[k] - '0');
        }
        if (!digits) continue;
        if (auto m = RunAfter(text, start, start + OPEN_TAG_LENGTH)) {
            m->number = number;
            out.push_back(*m);
            from = start + m->length;
        }
    }
    return out;
}

std::vector<OccupyMatch> OccupyScanner::Chat(std::string_view text) {
    std::vector<OccupyMatch> out;
    NextOccurrence opens(text, "<color=#00000000>");
    for (std::size_t from = 0;;) {
        const std::size_t start = opens.From(from);
        if (start == std::string_view::npos) break;
        from = start + 1;
        if (auto m = RunAfter(text, start, start + OPEN_TAG_LENGTH)) {
            out.push_back(*m);
            from = start + m->length;
        }
    }
    return out;
}

}  // namespace vorn
