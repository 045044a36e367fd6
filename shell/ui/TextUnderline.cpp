/*
 * Builds one quad per laid-out text line from the text generator's line and character data and
 * merges the quads into the glyph mesh. Quads meant to lie beneath are collected as triangles and
 * put in front of the glyph stream; quads meant to lie on top are appended after it. Awake has to
 * find the Text first, since ModifyMesh does nothing without it. Layout values are divided by
 * pixelsPerUnit before they become mesh positions.
 */
#include "shell/ui/TextUnderline.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "shell/resources/CommonUtil.h"

namespace vorn {

void TextUnderline::Awake() {
    text = GetComponent<engine::Text>();
    if (text) text->material(std::make_shared<engine::Material>(CommonUtil::GetShader(SHADER_NAME)));
}

void TextUnderline::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive() || !text || vh.currentVertCount() == 0) return;
    const engine::TextGenerator& layout = text->cachedTextGenerator();
    const auto& lines = layout.lines();
    const auto& chars = layout.characters();
    const float ppu = text->pixelsPerUnit();
    engine::UIVertex corner;
    // Vertex 0 serves as a template: the corners keep its other attributes, and only texture
    // coordinate, colour and position are replaced.
    vh.PopulateUIVertex(corner, 0);
    corner.uv0 = uv;
    corner.color = engine::Color32::From(UseCustomColor ? CustomColor : text->color());

    std::vector<engine::UIVertex> below;
    std::vector<std::array<engine::UIVertex, 4>> above;
    const int count = static_cast<int>(chars.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int first = lines[i].startCharIdx;
        // The last line ends at the text's last character, or before the first line cut off by the rectangle.
        int last = i + 1 < lines.size() ? lines[i + 1].startCharIdx - 1 : count - 2;
        if (i + 1 == lines.size()) last = std::min(last, layout.characterCountVisible() - 1);
        // Skips a line without visible characters (zero visible gives last = -1) and keeps both
        // indices inside chars before they are used.
        if (last < first || first < 0 || last >= count) continue;
        engine::Vector2 start = chars[static_cast<std::size_t>(first)].cursorPos / ppu;
        const auto& end = chars[static_cast<std::size_t>(last)];
        // Runs from the first character's left edge to the last one's right edge. With ppu 2, a
        // start at 10 and a last character at 90 of width 10, that is 100 / 2 - 5 = 45, plus
        // WidthAdd.
        const float width = WidthAdd + ((end.cursorPos.x + end.charWidth) / ppu - start.x);
        if (width <= 0) continue;
        // The width already contains WidthAdd, so this shift only decides where the extra goes:
        // all to the left, half to each side, or, unshifted, all to the right.
        if (Anchor == LineAnchor::右) start.x -= WidthAdd;
        else if (Anchor == LineAnchor::中) start.x -= WidthAdd / 2;
        const float lineHeight = lines[i].height / ppu;
        // start.y becomes the quad's top edge. For a line height of 20 and Height 2 it moves up 2,
        // down 9 or down 20.
        switch (Alignment) {
            case LinePos::上: start.y += Height; break;
            case LinePos::中: start.y -= (lineHeight - Height) / 2; break;
            case LinePos::下: start.y -= lineHeight; break;
        }
        start += Offset;
        std::array<engine::UIVertex, 4> quad{corner, corner, corner, corner};
        quad[0].position = {start.x, start.y, 0};
        quad[1].position = {start.x, start.y - Height, 0};
        quad[2].position = {start.x + width, start.y - Height, 0};
        quad[3].position = {start.x + width, start.y, 0};
        if (Order == LineOrder::上方) above.push_back(quad);
        else below.insert(below.end(), {quad[0], quad[1], quad[2], quad[2], quad[3], quad[0]});
    }
    for (const auto& quad : above) vh.AddUIVertexQuad(quad.data());
    // Triangles are drawn in stream order, so the lines must come before the glyphs to be covered
    // by them. The glyphs have to be copied out before Clear empties the mesh.
    if (!below.empty()) {
        std::vector<engine::UIVertex> glyphs;
        vh.GetUIVertexStream(glyphs);
        below.insert(below.end(), glyphs.begin(), glyphs.end());
        vh.Clear();
        vh.AddUIVertexTriangleStream(below);
    }
}

}  // namespace vorn

VORN_COMPONENT(vorn::TextUnderline, engine::Field("Height", &vorn::TextUnderline::Height),
               engine::Field("UseCustomColor", &vorn::TextUnderline::UseCustomColor),
               engine::Field("WidthAdd", &vorn::TextUnderline::WidthAdd))
