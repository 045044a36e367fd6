/*
 * Lays a string out with a TextGenerator and turns the result into the quads of a graphic's mesh.
 * Setters store a property and mark the vertices dirty; OnPopulateMesh later gathers the
 * properties through GetGenerationSettings and builds the mesh. Measuring takes the same settings
 * but its own generator, so it leaves the drawn layout alone.
 */
#include "engine/ui/Text.h"

#include "engine/assets/Font.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/assets/AssetFields.h"
#include "engine/assets/Material.h"
#include "engine/text/FontFace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::text(std::string value) {
    // Assigning the same string again costs no mesh rebuild.
    if (value == text_) return;
    text_ = std::move(value);
    SetVerticesDirty();
}

void Text::font(std::shared_ptr<Font> f) {
    font_ = std::move(f);
    // The face follows the font, and a null font clears it, after which the text draws nothing.
    face_ = font_ ? FontFace::Of(*font_) : nullptr;
    SetVerticesDirty();
}

void Text::fontFace(std::shared_ptr<FontFace> face) {
    // Dropped so that font() can't return an asset that doesn't belong to the new face.
    font_.reset();
    face_ = std::move(face);
    SetVerticesDirty();
}

std::shared_ptr<FontFace> Text::fontFace() const { return face_; }

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = face_;
    s.color = color();
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.scaleFactor = pixelsPerUnit();
    s.fontStyle = fontStyle_;
    s.textAnchor = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.generationExtents = extents;
    const RectTransform* rt = rectTransform();
    // Without a rectangle the pivot falls back to the centre.
    s.pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    return s;
}

float Text::preferredWidth() {
    // The generator measures in pixels, so the result is divided by the scale: 90 pixels at scale
    // 2 are 45 units.
    return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings({})) / pixelsPerUnit();
}

float Text::preferredHeight() {
    const RectTransform* rt = rectTransform();
    const Vector2 size = rt ? rt->rect().size() : Vector2{};
    // The height depends on where lines wrap, so the rectangle's current width is passed in.
    return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings({size.x, 0})) / pixelsPerUnit();
}

TextureSampler Text::mainTexture() const {
    if (!face_) return {};
    const FontAtlas& atlas = face_->atlas();
    return {atlas.alpha.data(), atlas.width, atlas.height, 1, true};
}

// Glyph coordinates belong to one version of the atlas, so a mesh laid out against another version
// must be rebuilt even if no property changed.
bool Text::MeshOutdated() const { return face_ && generator_.atlasVersion() != face_->atlasVersion(); }

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    // Comes after Clear, so losing the face also removes the old quads.
    if (!face_) return;
    const RectTransform* rt = rectTransform();
    const Vector2 size = rt ? rt->rect().size() : Vector2{};
    // A component that laid this text out already (the chat text does, to place its images) is not redone.
    const TextGenerationSettings settings = GetGenerationSettings(size);
    if (!generator_.Holds(text_, settings)) generator_.Populate(text_, settings);
    const float unitsPerPixel = 1.f / pixelsPerUnit();
    const auto& verts = generator_.verts();
    // Four vertices make one glyph quad, and an incomplete group at the end is left out: 10
    // vertices give two quads.
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        UIVertex quad[4];
        for (int k = 0; k < 4; ++k) {
            // Scales a copy, because the generator's vertices must stay in pixels: a layout that
            // is reused would otherwise shrink at each rebuild.
            quad[k] = verts[i + k];
            quad[k].position = quad[k].position * unitsPerPixel;
        }
        vh.AddUIVertexQuad(quad);
    }
}

VORN_COMPONENT(Text, engine::Property("font", &Text::font, &Text::font),
               engine::Property("material", &Text::material, &Text::material),
               engine::Property("text", &Text::text, &Text::text),
               engine::Property("color", &Text::color, &Text::color),
               engine::Property("fontSize", &Text::fontSize, &Text::fontSize),
               engine::Property("lineSpacing", &Text::lineSpacing, &Text::lineSpacing),
               engine::Property("supportRichText", &Text::supportRichText, &Text::supportRichText),
               engine::Property("alignment", &Text::alignment, &Text::alignment),
               engine::Property("raycastTarget", &Text::raycastTarget, &Text::raycastTarget))

}  // namespace engine
