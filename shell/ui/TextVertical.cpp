/*
 * Moves the glyph quads of a laid-out text into columns without changing their shape. Rectangle,
 * pivot and font size give the centre of the first cell; the layout line then selects the column
 * and the character's position selects the place down it. Vertices are rewritten in place, so the
 * mesh keeps its vertex count and triangles.
 */
#include "shell/ui/TextVertical.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace vorn {

void TextVertical::ModifyMesh(engine::VertexHelper& vh) {
    auto* text = GetComponent<engine::Text>();
    if (!IsActive() || !text || vh.currentVertCount() == 0) return;
    const engine::RectTransform* rt = text->rectTransform();
    const engine::Vector2 size = rt ? rt->rect().size() : engine::Vector2{};
    const engine::Vector2 pivot = rt ? rt->pivot() : engine::Vector2{0.5f, 0.5f};
    const auto fontSize = static_cast<float>(text->fontSize());
    lineSpacing = text->lineSpacing() * fontSize;
    textSpacing = spacing * fontSize;
    // Sign of the column advance along x: 1 to the right, -1 to the left.
    const float d = textDir != 0 ? 1.f : -1.f;
    // Centre of the first cell relative to the pivot, half a font size in from the edges. A 200 by
    // 100 rectangle with a centred pivot and font size 20 gives x 90 for textDir 0, -90 otherwise,
    // and y 40.
    xOffset = size.x * ((textDir != 0 ? 0.f : 1.f) - pivot.x) + fontSize * 0.5f * d;
    yOffset = size.y * (1 - pivot.y) - fontSize * 0.5f;

    const engine::TextGenerator& layout = text->cachedTextGenerator();
    const auto& lines = layout.lines();
    const auto& chars = layout.characters();
    const int visible = layout.characterCountVisible();
    engine::UIVertex quad[4];
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const int begin = lines[line].startCharIdx;
        const int end = line + 1 < lines.size() ? lines[line + 1].startCharIdx : visible;
        // Positions count the characters that take room (glyphs and spaces); tags and the continuation
        // bytes of a character take none.
        int k = 0;
        for (int i = begin; i < end && i < static_cast<int>(chars.size()); ++i) {
            if (chars[static_cast<std::size_t>(i)].charWidth <= 0) continue;
            const int glyph = chars[static_cast<std::size_t>(i)].glyph;
            // A character with width but no quad, such as a space, skips this block yet still
            // advances k, which leaves a gap in the column. The bound covers the quad's fourth
            // corner.
            if (glyph >= 0 && 4 * glyph + 3 < vh.currentVertCount()) {
                for (int c = 0; c < 4; ++c) vh.PopulateUIVertex(quad[c], 4 * glyph + c);
                // Corners 0 and 2 are diagonal, so their mean is the quad's centre; adding one
                // shift to all four corners keeps the glyph's size.
                const engine::Vector3 centre = (quad[0].position + quad[2].position) * 0.5f;
                const engine::Vector3 target{xOffset + lineSpacing * static_cast<float>(line) * d,
                                             yOffset - textSpacing * static_cast<float>(k), centre.z};
                for (int c = 0; c < 4; ++c) {
                    quad[c].position += target - centre;
                    vh.SetUIVertex(quad[c], 4 * glyph + c);
                }
            }
            ++k;
        }
    }
}

}  // namespace vorn

VORN_COMPONENT(vorn::TextVertical, engine::Field("spacing", &vorn::TextVertical::spacing),
               engine::Field("textDir", &vorn::TextVertical::textDir))
