#pragma once
// The markup of animated and chat texts, found in one left-to-right pass without backtracking, so a hostile
// chat line costs time in proportion to its length. The matches are those of the regular expressions
// "(<spt>(.+?)</spt>)", "(<del>(.+?)</del>)" and "<a=?(.*?)>(.*?)</a>" with .NET semantics ("." is any
// character but a line feed), leftmost first, never overlapping.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct MarkupMatch {
    std::size_t index = 0;   // byte offset of the match in the scanned text
    std::size_t length = 0;  // bytes of the whole match
    std::string_view key;    // the inner text, or a link's key
    std::string_view phrase; // a link's phrase (empty for the other kinds)
};

class MarkupScanner {
public:
    // open + one or more characters other than a line feed (as few as possible) + close.
    static std::vector<MarkupMatch> Enclosed(std::string_view text, std::string_view open, std::string_view close);
    static std::vector<MarkupMatch> Sprites(std::string_view text) { return Enclosed(text, "<spt>", "</spt>"); }
    static std::vector<MarkupMatch> StruckThrough(std::string_view text) { return Enclosed(text, "<del>", "</del>"); }
    // "<a", an optional "=", the key up to the first ">", the phrase up to the first "</a>"; one line.
    static std::vector<MarkupMatch> Links(std::string_view text);

    // The text with every match replaced by what `replacement` gives for it (called in match order).
    static std::string Replace(std::string_view text, const std::vector<MarkupMatch>& matches,
                               const std::function<std::string(const MarkupMatch&)>& replacement);
};

}  // namespace vorn
