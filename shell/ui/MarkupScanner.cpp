/*
 * Finds paired tags by jumping from one opening to the next, and swaps found ranges for other
 * text. Enclosed and Links return their matches in ascending order without overlap, which Replace
 * relies on. The views inside a match point into the scanned text, so that text must outlive the
 * matches.
 */
#include "shell/ui/MarkupScanner.h"

#include "shell/ui/NextOccurrence.h"

namespace vorn {

std::vector<MarkupMatch> MarkupScanner::Enclosed(std::string_view text, std::string_view open,
                                                 std::string_view close) {
    std::vector<MarkupMatch> out;
    NextOccurrence opens(text, open), closes(text, close), feeds(text, "\n");
    for (std::size_t from = 0;;) {
        const std::size_t start = opens.From(from);
        if (start == std::string_view::npos) break;
        const std::size_t inner = start + open.size();
        const std::size_t end = closes.From(inner + 1);  // at least one inner character
        if (end == std::string_view::npos) break;        // no closing text after any later opening either
        // npos is the largest value, so a text with no further line feed passes this test. A feed
        // rules out this opening only; a later one may still match, so the search resumes one byte
        // on.
        if (feeds.From(inner) < end) {
            from = start + 1;
            continue;
        }
        // With a 5-byte opening at 1, two inner bytes and a 6-byte closing at 8, the length is 8 +
        // 6 - 1 = 13.
        const std::size_t length = end + close.size() - start;
        out.push_back({start, length, text.substr(inner, end - inner), {}});
        from = start + length;
    }
    return out;
}

std::vector<MarkupMatch> MarkupScanner::Links(std::string_view text) {
    std::vector<MarkupMatch> out;
    NextOccurrence opens(text, "<a"), ends(text, ">"), closes(text, "</a>"), feeds(text, "\n");
    for (std::size_t from = 0;;) {
        const std::size_t start = opens.From(from);
        if (start == std::string_view::npos) break;
        std::size_t keyStart = start + 2;
        // At most one "=" is skipped, so a second one belongs to the key.
        if (keyStart < text.size() && text[keyStart] == '=') ++keyStart;
        // The shortest key ends at the first ">"; a longer key (past that ">") can only find the same or no
        // "</a>" on the line, so the first ">" decides.
        const std::size_t keyEnd = ends.From(keyStart);
        if (keyEnd == std::string_view::npos) break;
        const std::size_t feed = feeds.From(keyStart);
        const std::size_t close = closes.From(keyEnd + 1);
        if (close == std::string_view::npos) break;
        // The feed was sought from the key's start, so a line break in either the key or the
        // phrase rejects this opening.
        if (feed < close) {
            from = start + 1;
            continue;
        }
        // The closing tag has 4 bytes: with the opening at 0, the key at 3, its end at 4 and the
        // closing at 7, the match is 11 long and the phrase takes bytes 5 and 6.
        const std::size_t length = close + 4 - start;
        out.push_back({start, length, text.substr(keyStart, keyEnd - keyStart),
                       text.substr(keyEnd + 1, close - keyEnd - 1)});
        from = start + length;
    }
    return out;
}

std::string MarkupScanner::Replace(std::string_view text, const std::vector<MarkupMatch>& matches,
                                   const std::function<std::string(const MarkupMatch&)>& replacement) {
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    // The matches must be in order and apart: both offsets are unsigned, so an index before `done`
    // would wrap round in the subtraction. Replacement text is appended as it is and not scanned
    // again.
    for (const MarkupMatch& m : matches) {
        out.append(text.substr(done, m.index - done));
        out += replacement(m);
        done = m.index + m.length;
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace vorn
