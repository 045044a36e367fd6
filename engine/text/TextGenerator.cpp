/*
 * Turns a text and its settings into placed lines, one cursor per byte and textured glyph quads.
 * Measure does the shared work in pixels: it cuts the text into items, then groups runs of items
 * into lines, without regard to anchor or truncation. Populate places those lines in the rectangle
 * and stores the result in the members, while the two preferred-size methods only read the
 * measured line sizes and leave the stored layout alone. Measure dereferences the font, so its
 * callers test for a missing one first. Populate also saves its inputs and the atlas version,
 * which Holds compares to tell whether the layout can be reused.
 */
#include "engine/text/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Glyph and Space items give a line its height, but only Glyph items extend its width and can draw
// a quad. Control items keep their place in the text with no advance.
enum class ItemKind { Tag, Glyph, Space, Newline, Control };

// Ideographs, kana, hangul and full-width forms: a line may break before and after each of them.
bool IsBreakableEverywhere(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line; it stays with the character before it.
bool IsNoLineStart(char32_t c) {
    switch (c) {
        case U'，': case U'。': case U'、': case U'！': case U'？': case U'：': case U'；': case U'）':
        case U'」': case U'』': case U'】': case U'》': case U'〉': case U'…': case U'・':
            return true;
        default:
            return false;
    }
}

// ORs the tag bits onto the base style, so a tag can add bold or italic but cannot remove what the
// settings ask for.
FontStyle Combine(FontStyle base, bool bold, bool italic) {
    const int b = static_cast<int>(base);
    return static_cast<FontStyle>(b | (bold ? 1 : 0) | (italic ? 2 : 0));
}

// Anchors are numbered row by row, three to a row, so the remainder is the column and the quotient
// the row: MiddleRight is 5, giving factor 1.0 and row 1.
float HorizontalFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
int VerticalPlace(TextAnchor a) { return static_cast<int>(a) / 3; }

// Absorbs rounding in the summed advances, so a line exactly as wide as the rectangle does not
// wrap.
constexpr float kWrapTolerance = 1e-3f;

}  // namespace

// One indivisible piece of the text. Items follow each other without gap or overlap, so start +
// length is the start of the next one. The glyph pointer stays null for tags, line feeds and
// control characters.
struct TextGenerator::Item {
    std::size_t start = 0;
    std::size_t length = 0;
    ItemKind kind = ItemKind::Tag;
    char32_t codePoint = 0;
    float advance = 0;
    // Set for tags and line feeds too, because a line with nothing drawn on it takes its height
    // from here.
    int pixelSize = 0;
    Color32 color{};
    const FontGlyph* glyph = nullptr;
};

struct TextGenerator::Line {
    std::size_t first = 0;  // items [first, end)
    std::size_t end = 0;
    float height = 0;
    float ascent = 0;
    float width = 0;  // up to the end of its last glyph; trailing spaces hang outside
    // Left at 0 by Measure; Populate fills it in once the anchor is known.
    float top = 0;
};

// The saved text, settings and atlas version stay behind; populated_ being false is what keeps
// Holds from matching them.
void TextGenerator::Clear() {
    lines_.clear();
    characters_.clear();
    verts_.clear();
    visibleCount_ = 0;
    extents_ = {};
    populated_ = false;
}

bool TextGenerator::Holds(std::string_view text, const TextGenerationSettings& settings) const {
    return populated_ && settings.font && atlasVersion_ == settings.font->atlasVersion() && text == text_ &&
           settings == settings_;
}

bool TextGenerator::Measure(std::string_view text, const TextGenerationSettings& settings, std::vector<Item>& items,
                            std::vector<Line>& lines) const {
    FontFace& font = *settings.font;
    const float scale = settings.scaleFactor > 0 ? settings.scaleFactor : 1.f;
    // Sizes are rounded to whole pixels before clamping: size 15 at scale 1.5 is 22.5 and becomes
    // 23.
    auto pixels = [&](int size) { return FontFace::ClampPixelSize(static_cast<int>(std::lround(size * scale))); };
    const int basePixels = pixels(settings.fontSize);

    // 1. Items: tags, code points (a stray byte draws as U+FFFD), each with its style.
    RichTextStyle style(Color32::From(settings.color), settings.fontSize);
    items.clear();
    items.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        Item it;
        it.start = pos;
        if (settings.richText && text[pos] == '<') {
            // A '<' that opens no tag, or a tag the style does not accept, falls through and is
            // laid out as an ordinary character.
            if (auto tag = ParseRichTextTag(text, pos); tag && style.Apply(*tag)) {
                it.length = tag->length;
                it.kind = ItemKind::Tag;
                // Read after Apply, so the tag carries the size in force behind it.
                it.pixelSize = pixels(style.size());
                items.push_back(it);
                pos += it.length;
                continue;
            }
        }
        const utf8::CodePoint cp = utf8::Decode(text, pos);
        it.length = cp.length;
        it.codePoint = cp.valid ? cp.value : U'\uFFFD';
        it.pixelSize = pixels(style.size());
        it.color = style.color();
        if (it.codePoint == U'\n') {
            it.kind = ItemKind::Newline;
        } else if (it.codePoint < 0x20 && it.codePoint != U'\t') {
            it.kind = ItemKind::Control;
        } else {
            const FontStyle fs = Combine(settings.fontStyle, style.bold(), style.italic());
            const bool space = it.codePoint == U' ' || it.codePoint == U'\t';
            it.kind = space ? ItemKind::Space : ItemKind::Glyph;
            // A tab borrows the space glyph and takes four times its advance. It is a fixed width,
            // not a jump to a tab stop.
            it.glyph = &font.Glyph(space ? U' ' : it.codePoint, it.pixelSize, fs);
            it.advance = it.glyph->advance * (it.codePoint == U'\t' ? 4.f : 1.f);
        }
        items.push_back(it);
        pos += it.length;
    }

    // 2. Lines: break at line feeds and, when wrapping, before the word that would cross the right edge.
    const float maxWidth = settings.generationExtents.x * scale;
    // Without a positive width wrapping is off; otherwise each glyph would land on a line of its
    // own.
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && maxWidth > 0;
    std::map<int, FontLineMetrics> metrics;
    auto metricsOf = [&](int px) -> const FontLineMetrics& {
        auto it = metrics.find(px);
        if (it == metrics.end()) it = metrics.emplace(px, font.LineMetrics(px)).first;
        return it->second;
    };
    lines.clear();
    // Measures items [first, end) and appends them as a line. The width is taken only at glyphs,
    // so with glyphs of 10 and spaces of 4, "a b " has width 24 although the pen ends at 28.
    auto closeLine = [&](std::size_t first, std::size_t end) {
        Line line;
        line.first = first;
        line.end = end;
        float x = 0;
        // An empty line starts from the size of the item before it, usually the line feed that
        // ended the previous line, or from the base size at the start of the text. Tags on the
        // line itself then override that.
        int emptyPixels = first > 0 ? items[first - 1].pixelSize : basePixels;
        for (std::size_t k = first; k < end; ++k) {
            const Item& it = items[k];
            emptyPixels = it.pixelSize;
            x += it.advance;
            if (it.kind == ItemKind::Glyph) line.width = x;
            if (it.kind == ItemKind::Glyph || it.kind == ItemKind::Space) {
                const FontLineMetrics& m = metricsOf(it.pixelSize);
                line.height = std::max(line.height, m.lineHeight);
                line.ascent = std::max(line.ascent, m.ascent);
            }
        }
        if (line.height == 0) {  // nothing drawn on it: the size in force there
            const FontLineMetrics& m = metricsOf(emptyPixels);
            line.height = m.lineHeight;
            line.ascent = m.ascent;
        }
        lines.push_back(line);
    };
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t lineFirst = 0;
    std::size_t breakAt = kNone;  // first item of the line that a break here would start
    float penX = 0;
    bool lineHasInk = false;  // a glyph or space on the line so far
    // The start of the run of tags just before item k, so tags stay with the word they open.
    auto tagRunStart = [&](std::size_t k) {
        while (k > lineFirst && items[k - 1].kind == ItemKind::Tag) --k;
        return k;
    };
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        // Only glyphs can trigger a wrap; spaces may run past the edge and hang there.
        if (wrap && it.kind == ItemKind::Glyph) {
            const bool cjk = IsBreakableEverywhere(it.codePoint);
            // Set before the overflow test, so the ideograph that does not fit can itself move to
            // the next line.
            if (cjk && !IsNoLineStart(it.codePoint) && lineHasInk) breakAt = tagRunStart(k);
            // Requiring ink lets a glyph wider than the rectangle stay on a line of its own
            // instead of closing empty lines before it.
            if (lineHasInk && penX + it.advance > maxWidth + kWrapTolerance) {
                // With no break opportunity on the line, the word is split just before this glyph
                // and its tags.
                std::size_t next = (breakAt != kNone && breakAt > lineFirst) ? breakAt : tagRunStart(k);
                if (next <= lineFirst) next = k;
                closeLine(lineFirst, next);
                lineFirst = next;
                penX = 0;
                lineHasInk = false;
                // Items between the break and k move to the new line, so the pen is rebuilt from
                // them. With glyphs of 10, spaces of 4 and a limit of 30, "a bcd" overflows at c
                // (24 + 10); the break is before b, and the pen restarts at 10.
                for (std::size_t j = next; j < k; ++j) {
                    penX += items[j].advance;
                    lineHasInk = lineHasInk || items[j].kind == ItemKind::Glyph || items[j].kind == ItemKind::Space;
                }
                breakAt = kNone;
            }
        }
        penX += it.advance;
        switch (it.kind) {
            case ItemKind::Space:
                lineHasInk = true;
                // The break comes after the space, so the space ends the old line and the next
                // word starts flush at the left.
                breakAt = k + 1;
                break;
            case ItemKind::Glyph:
                lineHasInk = true;
                // No break is offered between an ideograph and closing punctuation right behind
                // it. An earlier opportunity stays in breakAt, so when the punctuation overflows,
                // the ideograph moves down with it.
                if (IsBreakableEverywhere(it.codePoint) &&
                    !(k + 1 < items.size() && items[k + 1].kind == ItemKind::Glyph && IsNoLineStart(items[k + 1].codePoint)))
                    breakAt = k + 1;
                break;
            case ItemKind::Newline:
                // The line feed belongs to the line it ends, so its byte gets a cursor there.
                closeLine(lineFirst, k + 1);
                lineFirst = k + 1;
                penX = 0;
                lineHasInk = false;
                breakAt = kNone;
                break;
            default:
                break;
        }
    }
    // Runs unconditionally: an empty text still has one line, and "a\n" has two, the second empty.
    closeLine(lineFirst, items.size());
    return true;
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    Clear();
    if (!settings.font) return false;
    std::vector<Item> items;
    std::vector<Line> lines;
    Measure(text, settings, items, lines);

    const float scale = settings.scaleFactor > 0 ? settings.scaleFactor : 1.f;
    const float width = settings.generationExtents.x * scale;
    const float height = settings.generationExtents.y * scale;
    // The pivot is the origin: 200 pixels wide with pivot 0.5 spans -100 to 100.
    const float left = -width * settings.pivot.x;
    const float bottom = -height * settings.pivot.y;
    const float spacing = settings.lineSpacing;

    // Vertical truncation keeps the lines that fit whole.
    std::size_t visible = lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        // Spacing is charged between lines, not below the last one. For height 50, lines of 20 and
        // spacing 1.5, the second line ends at 30 + 20 = 50 and fits; the third would need 80. The
        // first line that does not fit ends the search, even if a later one is smaller.
        float used = 0;
        visible = 0;
        for (const Line& line : lines) {
            if (used + line.height > height + 0.01f) break;
            used += line.height * spacing;
            ++visible;
        }
    }
    // Height of the visible block, by the same rule: two lines of 20 at spacing 1.5 take 50. The
    // anchor aligns this block, so cut-off lines do not shift it.
    float total = 0;
    for (std::size_t i = 0; i < visible; ++i) total += i + 1 < visible ? lines[i].height * spacing : lines[i].height;
    float top = bottom + height;
    switch (VerticalPlace(settings.textAnchor)) {
        case 1: top = bottom + height * 0.5f + total * 0.5f; break;
        case 2: top = bottom + total; break;
        default: break;
    }
    // Cut-off lines get a top as well, since their characters still receive cursor positions.
    for (Line& line : lines) {
        line.top = top;
        top -= line.height * spacing;
    }

    characters_.assign(text.size() + 1, UICharInfo{});
    // The byte index where the first cut-off line starts. A line after a final line feed holds no
    // items, so its start is the end of the text.
    visibleCount_ = static_cast<int>(visible < lines.size() ? items.size() > lines[visible].first
                                                                  ? items[lines[visible].first].start
                                                                  : text.size()
                                                            : text.size());
    // Read after Measure, which makes the glyph requests, so the texture coordinates use the atlas
    // size in force after them.
    const FontAtlas& atlas = settings.font->atlas();
    const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
    const float hf = HorizontalFactor(settings.textAnchor);
    Vector2 end{left, lines.empty() ? bottom + height : lines.back().top};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        if (li < visible)
            lines_.push_back({static_cast<int>(line.first < items.size() ? items[line.first].start : text.size()),
                              line.height, line.top, 0.f});
        // Aligns by the width without trailing spaces: a line of 80 centred in 200 starts 60 from
        // the left.
        float x = left + (width - line.width) * hf;
        // The baseline and each quad's left edge are rounded to whole pixels, while the pen x
        // keeps its fraction so rounding does not add up along the line.
        const float baseline = std::round(line.top - line.ascent);
        for (std::size_t k = line.first; k < line.end; ++k) {
            const Item& it = items[k];
            characters_[it.start] = {{x, line.top}, it.advance, -1};
            // A three-byte character at x 40 with advance 12 puts its first byte at 40 and the
            // other two at 52 with no width.
            for (std::size_t b = 1; b < it.length; ++b)
                characters_[it.start + b] = {{it.kind == ItemKind::Tag ? x : x + it.advance, line.top}, 0.f, -1};
            const FontGlyph* g = it.glyph;
            // The kind test must come before g is read, because g is null for tags and line feeds.
            // A glyph without a bitmap width moves the pen but adds no quad.
            if (li < visible && it.kind == ItemKind::Glyph && g->width > 0) {
                const float x0 = std::round(x) + static_cast<float>(g->left);
                const float y1 = baseline + static_cast<float>(g->top);
                const float x1 = x0 + static_cast<float>(g->width);
                const float y0 = y1 - static_cast<float>(g->height);
                const float u0 = static_cast<float>(g->atlasX) / aw, u1 = static_cast<float>(g->atlasX + g->width) / aw;
                // Atlas rows count down from the top and v counts up from the bottom, hence the
                // flip: row 32 of 256 gives 0.875.
                const float vt = 1.f - static_cast<float>(g->atlasY) / ah;
                const float vb = 1.f - static_cast<float>(g->atlasY + g->height) / ah;
                // Taken before the vertices are added: with 8 stored, this quad is number 2.
                characters_[it.start].glyph = static_cast<int>(verts_.size() / 4);
                verts_.push_back({{x0, y1, 0}, it.color, {u0, vt}});
                verts_.push_back({{x1, y1, 0}, it.color, {u1, vt}});
                verts_.push_back({{x1, y0, 0}, it.color, {u1, vb}});
                verts_.push_back({{x0, y0, 0}, it.color, {u0, vb}});
            }
            x += it.advance;
        }
        end = {x, line.top};
    }
    characters_.back() = {end, 0.f, -1};
    // With no quads the extents keep the empty rectangle set by Clear.
    if (!verts_.empty()) {
        float minX = verts_[0].position.x, maxX = minX, minY = verts_[0].position.y, maxY = minY;
        for (const UIVertex& v : verts_) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        extents_ = {minX, minY, maxX - minX, maxY - minY};
    }
    atlasVersion_ = settings.font->atlasVersion();
    text_.assign(text);
    settings_ = settings;
    populated_ = true;
    return true;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    TextGenerationSettings s = settings;
    // Only line feeds break lines now, so the result is the widest paragraph, without its trailing
    // spaces.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    std::vector<Item> items;
    std::vector<Line> lines;
    Measure(text, s, items, lines);
    float w = 0;
    for (const Line& line : lines) w = std::max(w, line.width);
    return w;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    std::vector<Item> items;
    std::vector<Line> lines;
    Measure(text, settings, items, lines);
    float total = 0;
    // Sums as Populate does but over all lines, ignoring vertical truncation. An empty text yields
    // the height of one line.
    for (std::size_t i = 0; i < lines.size(); ++i)
        total += i + 1 < lines.size() ? lines[i].height * settings.lineSpacing : lines[i].height;
    return total;
}

}  // namespace engine
