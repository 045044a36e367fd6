#pragma once
// A UI text: a string with rich-text tags laid out by a TextGenerator in the rectangle and drawn from the
// font's glyph atlas. Layout runs in pixels (units × pixelsPerUnit, the canvas scale factor) and the mesh is
// divided back into units.
#include <memory>
#include <string>

#include "engine/text/TextGenerator.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;
class FontFace;

class Text : public Graphic {
public:
    std::string typeName() const override { return "Text"; }

    const std::string& text() const { return text_; }
    void text(std::string value);
    const std::shared_ptr<Font>& font() const { return font_; }
    void font(std::shared_ptr<Font> f);
    // For code that has a face but no font asset (tools, tests).
    void fontFace(std::shared_ptr<FontFace> face);
    std::shared_ptr<FontFace> fontFace() const;

    int fontSize() const { return fontSize_; }
    void fontSize(int v) { fontSize_ = v; SetVerticesDirty(); }
    FontStyle fontStyle() const { return fontStyle_; }
    void fontStyle(FontStyle v) { fontStyle_ = v; SetVerticesDirty(); }
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float v) { lineSpacing_ = v; SetVerticesDirty(); }
    bool supportRichText() const { return richText_; }
    void supportRichText(bool v) { richText_ = v; SetVerticesDirty(); }
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor v) { alignment_ = v; SetVerticesDirty(); }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void horizontalOverflow(HorizontalWrapMode v) { horizontalOverflow_ = v; SetVerticesDirty(); }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void verticalOverflow(VerticalWrapMode v) { verticalOverflow_ = v; SetVerticesDirty(); }

    // The canvas scale factor (1 without a canvas).
    float pixelsPerUnit() const;
    // Settings for laying the text out in a rectangle of this size (units).
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The layout of the last mesh rebuild; call Rebuild() (or mesh()) first for an up-to-date one.
    TextGenerator& cachedTextGenerator() { return generator_; }
    // A generator for measuring, separate from the drawn layout.
    TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }
    // Units.
    float preferredWidth();
    float preferredHeight();

    TextureSampler mainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool MeshOutdated() const override;

private:
    std::string text_;
    std::shared_ptr<Font> font_;
    std::shared_ptr<FontFace> face_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    TextGenerator generator_;
    TextGenerator layoutGenerator_;
};

}  // namespace engine
