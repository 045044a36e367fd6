/*
 * Turns a link's character range into rectangles, makes click and underline objects for them, and
 * maps a clicked object's name back to its link. Segments yields one rectangle per line, in the
 * form that AddClickArea and AddUnderline take. The link's number travels in the click area's
 * name, and Clicked uses it as an index into the list, so it must be the link's position there.
 */
#include "shell/ui/MotionLinks.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/text/RichText.h"
#include "engine/text/Str.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/ui/MotionLayout.h"
#include "shell/ui/UGUITools.h"

namespace vorn {

bool MotionLinks::HasLeadingColorTag(std::string_view phrase) { return phrase.starts_with("<color=#"); }

std::optional<engine::Color> MotionLinks::LeadingColor(std::string_view phrase) {
    if (!HasLeadingColorTag(phrase)) return std::nullopt;
    // The six digits after "<color=#": red, green, blue; the colour is always opaque.
    const auto c = engine::ParseHtmlColor(phrase.substr(7, 7));
    if (!c) return std::nullopt;
    return engine::Color{c->r / 255.f, c->g / 255.f, c->b / 255.f, 1};
}

std::vector<LinkSegment> MotionLinks::Segments(const engine::TextGenerator& layout, const engine::Text& text,
                                               int start, int last) {
    std::vector<LinkSegment> out;
    const auto& lines = layout.lines();
    const auto& chars = layout.characters();
    const int count = static_cast<int>(chars.size());
    // `last` is inclusive, so it must be below the character count; a range that does not fit the
    // layout gives no segments at all.
    if (lines.empty() || start < 0 || last < start || last >= count) return out;
    const float ppu = text.pixelsPerUnit();
    const engine::RectTransform* rt = text.rectTransform();
    const float width = rt ? rt->rect().width : 0;
    // The left edge in the text's local space: a width of 200 with pivot 0.5 gives -100.
    const float left = -width * (rt ? rt->pivot().x : 0.5f);
    const int firstLine = MotionLayout::GetLineIndex(lines, start);
    const int lastLine = MotionLayout::GetLineIndex(lines, last);
    // Layout positions are divided by the pixels per unit to bring them to the same scale as the
    // rectangle; this is the right edge of the last character.
    const float endX = (chars[last].cursorPos.x + chars[last].charWidth) / ppu;
    engine::Vector2 point = chars[start].cursorPos / ppu;
    for (int line = firstLine; line <= lastLine; ++line) {
        // A continued link starts at the left edge of each further line, at that line's own top.
        if (line > firstLine) point = {left, lines[line].topY / ppu};
        float segment = line == firstLine ? width - (point.x - left) : width;
        // Takes off what lies right of the link's end. With width 200 and left -100, a link from
        // -40 to 20 on one line first gets 140, then loses 80, leaving 60. On a link of several
        // lines the last one shrinks from the full width in the same way.
        if (line == lastLine) segment -= width - (endX - left);
        out.push_back({point, segment, lines[line].height / ppu});
    }
    return out;
}

engine::GameObject* MotionLinks::AddClickArea(engine::Text& text, int number, const LinkSegment& segment) {
    // Even a one-letter link gets an area at least 38 wide and one font size high.
    const float height = std::max(segment.lineHeight, static_cast<float>(text.fontSize()));
    auto* rt = UGUITools::AddChild(text.transform(), "link_" + std::to_string(number), {0, 1},
                                   {std::max(segment.width, 38.f), height}, segment.start);
    rt->gameObject()->AddComponent<engine::Image>()->color(engine::Color::clear());
    return rt->gameObject();
}

engine::GameObject* MotionLinks::AddUnderline(engine::Text& text, int number, const LinkSegment& segment,
                                              engine::Color color) {
    // The y position is the line's bottom: a start of 50 with a line height of 24 gives 26.
    auto* rt = UGUITools::AddChild(text.transform(), "under" + std::to_string(number), {0, 1}, {segment.width, 2},
                                   {segment.start.x, segment.start.y - segment.lineHeight});
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->color(color);
    // The underline takes no pointer hits, so it cannot catch a click in place of the link's area.
    image->raycastTarget(false);
    return rt->gameObject();
}

const MotionLink* MotionLinks::Clicked(const std::vector<MotionLink>& links, const std::string& areaName) {
    const std::size_t cut = areaName.rfind('_');
    std::int32_t number = -1;
    // "link_12" gives 12; a name without "_" is parsed whole, and one that is no number gives
    // null.
    if (!engine::Str::TryParseInt(std::string_view(areaName).substr(cut == std::string::npos ? 0 : cut + 1), number))
        return nullptr;
    if (number < 0 || number >= static_cast<std::int32_t>(links.size())) return nullptr;
    const MotionLink& link = links[static_cast<std::size_t>(number)];
    // A link without a key counts as not clickable. The result points into `links`, so it holds
    // only while that list is unchanged.
    return link.key.empty() ? nullptr : &link;
}

}  // namespace vorn
