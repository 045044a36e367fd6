#pragma once
// The click areas and underlines of the links of an animated or chat text. A link gets one area per line
// its phrase covers: on its first line from the phrase's start to the right edge, on middle lines the whole
// width, on its last line up to the end of its last character.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "shell/ui/MotionLink.h"

namespace engine {
class GameObject;
class Image;
class Text;
class TextGenerator;
}  // namespace engine

namespace vorn {

struct LinkSegment {
    engine::Vector2 start;  // top-left, in the text's local units
    float width = 0;
    float lineHeight = 0;   // units
};

class MotionLinks {
public:
    // Characters of the opening colour tag "<color=#rrggbb>" a link phrase may begin with.
    static constexpr int COLOR_TAG_LENGTH = 15;

    // The colour of a phrase's leading "<color=#rrggbb" (alpha 1), or nothing when it has none.
    static std::optional<engine::Color> LeadingColor(std::string_view phrase);
    static bool HasLeadingColorTag(std::string_view phrase);

    // The segments of the characters [start, last] laid out in `layout` for the text element `text`.
    static std::vector<LinkSegment> Segments(const engine::TextGenerator& layout, const engine::Text& text,
                                             int start, int last);

    // The invisible click area "link_N" of one segment (a child of `text`'s object, on its layer).
    static engine::GameObject* AddClickArea(engine::Text& text, int number, const LinkSegment& segment);
    // The underline "underN" of one segment, of the given colour.
    static engine::GameObject* AddUnderline(engine::Text& text, int number, const LinkSegment& segment,
                                            engine::Color color);

    // The link a click area names ("link_3" → 3), or nothing when the number is no link's or its key is empty.
    static const MotionLink* Clicked(const std::vector<MotionLink>& links, const std::string& areaName);
};

}  // namespace vorn
