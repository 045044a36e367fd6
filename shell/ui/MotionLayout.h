#pragma once
// Layout steps shared by the animated and the chat text: which line a character is on, keeping placeholders
// whole across line ends, and keeping the links' indices true when line feeds are inserted.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/TextGenerator.h"
#include "shell/ui/MotionLink.h"
#include "shell/ui/OccupyScanner.h"

namespace vorn {

class MotionLayout {
public:
    // 0 without lines; the first line i (not the last) with start(i) <= charIndex < start(i + 1); else the last.
    static int GetLineIndex(const std::vector<engine::UILineInfo>& lines, int charIndex);

    // Inserts `inserted` into the text at `at` and moves the links behind it: a link starting at or after
    // `at` moves by the inserted length, a link whose phrase spans `at` takes the insertion into its phrase.
    static void Insert(std::string& text, std::size_t at, std::string_view inserted, std::vector<MotionLink>& links);

    // For every placeholder whose run of "_" the layout splits over two lines, a line feed right before its
    // opening tag, so it starts the next line whole; each insertion is followed by `relayout(text)`. A
    // placeholder that already starts its line (wider than the line) gets none. Returns the line feeds added.
    static int KeepPlaceholdersWhole(std::string& text, const std::vector<OccupyMatch>& placeholders,
                                     const engine::TextGenerator& layout,
                                     const std::function<void(const std::string&)>& relayout,
                                     std::vector<MotionLink>& links);

    // Nothing but zero-width characters (tags) between the start of its line and `index`.
    static bool StartsLine(const engine::TextGenerator& layout, std::size_t index);
};

}  // namespace vorn
