/*
 * Edits a laid-out text while keeping the string, the links and the layout in step.
 * KeepPlaceholdersWhole looks for a placeholder broken by a line end, puts a line feed before it
 * through Insert, which also corrects the links, and has the text laid out again before it judges
 * the next one. The line lookup serves both this and StartsLine.
 */
#include "shell/ui/MotionLayout.h"

#include <algorithm>

namespace vorn {

int MotionLayout::GetLineIndex(const std::vector<engine::UILineInfo>& lines, int charIndex) {
    if (lines.empty()) return 0;
    // Line starts increase: the last line starting at or before the index (the first line when none does).
    auto after = std::upper_bound(lines.begin(), lines.end(), charIndex,
                                  [](int c, const engine::UILineInfo& l) { return c < l.startCharIdx; });
    if (after == lines.begin()) return static_cast<int>(lines.size()) - 1;
    // With lines starting at 0, 10 and 20, index 12 finds the third line as the first one starting
    // later, and one step back gives 1.
    return static_cast<int>(after - lines.begin()) - 1;
}

void MotionLayout::Insert(std::string& text, std::size_t at, std::string_view inserted,
                          std::vector<MotionLink>& links) {
    // An index equal to the text's size is accepted and appends.
    if (at > text.size() || inserted.empty()) return;
    text.insert(at, inserted);
    const int count = static_cast<int>(inserted.size());
    // For a phrase of 5 characters starting at 10, an insertion at 10 moves the link, one at 12
    // goes into the phrase at offset 2, and one at 15 leaves the link alone.
    for (MotionLink& link : links) {
        const auto start = static_cast<std::size_t>(std::max(link.center, 0));
        if (start >= at) {
            link.center += count;
        } else if (at < start + link.contan.size()) {
            link.contan.insert(at - start, inserted);
        }
    }
}

bool MotionLayout::StartsLine(const engine::TextGenerator& layout, std::size_t index) {
    const auto& lines = layout.lines();
    const auto& chars = layout.characters();
    if (lines.empty() || index >= chars.size()) return false;
    const int line = GetLineIndex(lines, static_cast<int>(index));
    // An index that is itself the line's start leaves nothing to check and gives true.
    for (auto i = static_cast<std::size_t>(lines[line].startCharIdx); i < index; ++i)
        if (chars[i].charWidth > 0) return false;
    return true;
}

int MotionLayout::KeepPlaceholdersWhole(std::string& text, const std::vector<OccupyMatch>& placeholders,
                                        const engine::TextGenerator& layout,
                                        const std::function<void(const std::string&)>& relayout,
                                        std::vector<MotionLink>& links) {
    int added = 0;
    for (const OccupyMatch& m : placeholders) {
        // The matches hold offsets from before any insertion, so they must come in text order:
        // each line feed added so far then lies before this placeholder and shifts it by one.
        const std::size_t tag = m.index + added;
        const int first = static_cast<int>(m.runStart + added);
        const int last = first + static_cast<int>(m.runLength) - 1;
        // Fetched again on each turn, because `relayout` has to refresh this same layout after an
        // insertion.
        const auto& lines = layout.lines();
        // A line starting after the first "_" and at or before the last one splits the run.
        auto next = std::upper_bound(lines.begin(), lines.end(), first,
                                     [](int c, const engine::UILineInfo& l) { return c < l.startCharIdx; });
        // A run of 4 from 21 ends at 24: a line starting at 23 splits it, one starting at 21 or 25
        // does not.
        const bool split = next != lines.end() && next->startCharIdx <= last;
        if (!split || StartsLine(layout, tag)) continue;
        Insert(text, tag, "\n", links);
        ++added;
        relayout(text);
    }
    return added;
}

}  // namespace vorn
