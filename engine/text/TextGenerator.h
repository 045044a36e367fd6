#pragma once
// The text layout generator behind UI texts. It lays a (rich) text out in a rectangle and reports lines,
// characters and glyph quads, all in pixels (units × scaleFactor), y up, origin at the rectangle's pivot.
//
// Indices: the text is UTF-8 and every index is a byte index into it, so `characters()[i]` describes
// text[i] and an index found by searching the string can be used directly. Every byte is one laid-out
// character: rich-text tag bytes have zero width; the first byte of a multi-byte character carries the
// glyph, its continuation bytes have zero width and sit at the cursor after the glyph. `characters()`
// has one entry more than the text: the cursor after the last character.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/FontFace.h"
#include "engine/text/UIVertex.h"

namespace engine {

enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<FontFace> font;
    Color color = Color::white();
    int fontSize = 14;
    float lineSpacing = 1;
    bool richText = true;
    float scaleFactor = 1;  // pixels per unit
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents;  // rectangle size in units
    Vector2 pivot{0.5f, 0.5f};
    bool operator==(const TextGenerationSettings&) const = default;
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;  // the line's own height (tallest size on it); lines step by height × lineSpacing
    float topY = 0;    // top edge of the line
    float leading = 0;
};

struct UICharInfo {
    Vector2 cursorPos;     // x: pen position before the character; y: top of its line
    float charWidth = 0;   // advance; 0 for tag bytes, continuation bytes, line feeds
    int glyph = -1;        // index of its quad in verts() / 4, −1 when it draws nothing
};

class TextGenerator {
public:
    // Lays the text out; false (and an empty result) without a font.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<UILineInfo>& lines() const { return lines_; }
    const std::vector<UICharInfo>& characters() const { return characters_; }
    // Four vertices per drawn glyph, in text order: top-left, top-right, bottom-right, bottom-left.
    const std::vector<UIVertex>& verts() const { return verts_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int characterCount() const { return static_cast<int>(characters_.size()); }
    // Characters before the first line cut off by vertical truncation (all of them when none is).
    int characterCountVisible() const { return visibleCount_; }
    // Bounds of the glyph quads.
    Rect rectExtents() const { return extents_; }
    // The font's atlas version the quads' texture coordinates were made for.
    std::uint32_t atlasVersion() const { return atlasVersion_; }
    // True when the last Populate laid out this text with these settings and the font's atlas has not moved
    // since, so laying it out again would give the same result.
    bool Holds(std::string_view text, const TextGenerationSettings& settings) const;

    // Widest line without wrapping, and the height of all lines wrapped at the settings' width; pixels.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    struct Item;
    struct Line;
    void Clear();
    bool Measure(std::string_view text, const TextGenerationSettings& settings, std::vector<Item>& items,
                 std::vector<Line>& lines) const;

    std::vector<UILineInfo> lines_;
    std::vector<UICharInfo> characters_;
    std::vector<UIVertex> verts_;
    int visibleCount_ = 0;
    Rect extents_;
    std::uint32_t atlasVersion_ = 0;
    bool populated_ = false;
    std::string text_;  // of the last Populate
    TextGenerationSettings settings_;
};

}  // namespace engine
