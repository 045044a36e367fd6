#pragma once
// Rich-text tags of UI texts: <b>, <i>, <size=N>, <color=#rrggbb>, <color=#rrggbbaa>, <color=name> and
// their closing forms. A tag is recognised only when it is well formed; a closing tag only when a tag of
// its kind is open. Anything else is ordinary text and is drawn as such.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct RichTextTag {
    enum class Kind { Bold, Italic, Size, Color };
    Kind kind = Kind::Bold;
    bool closing = false;
    std::size_t length = 0;  // bytes of the tag, "<" to ">" inclusive
    int size = 0;            // <size=N>
    Color32 color{};         // <color=...>
};

// The tag starting at text[pos] ("<"), or nothing when there is none there.
std::optional<RichTextTag> ParseRichTextTag(std::string_view text, std::size_t pos);

// "#rrggbb", "#rrggbbaa" (hexadecimal, either case) or one of the common colour names ("red", "white"...).
std::optional<Color32> ParseHtmlColor(std::string_view text);

// The style in force at a point of the text: the tags opened so far and not yet closed.
class RichTextStyle {
public:
    RichTextStyle(Color32 baseColor, int baseSize) : baseColor_(baseColor), baseSize_(baseSize) {}
    // Applies a tag; false when it is a closing tag with nothing of its kind open (then it is plain text).
    bool Apply(const RichTextTag& tag);
    bool bold() const { return bold_ > 0; }
    bool italic() const { return italic_ > 0; }
    int size() const { return sizes_.empty() ? baseSize_ : sizes_.back(); }
    Color32 color() const { return colors_.empty() ? baseColor_ : colors_.back(); }

private:
    Color32 baseColor_;
    int baseSize_;
    int bold_ = 0;
    int italic_ = 0;
    std::vector<int> sizes_;
    std::vector<Color32> colors_;
};

}  // namespace engine
