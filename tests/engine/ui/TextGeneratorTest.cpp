// Layout of texts with a real font: line breaks, tag characters, cursor positions, preferred sizes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/RichText.h"
#include "engine/text/TextGenerator.h"
#include "support/ResultAssert.h"

namespace engine {
namespace {

std::shared_ptr<FontFace> LoadFont(const char* file) {
    auto face = FontFace::FromFile(std::string(VORN_SOURCE_DIR) + "/tests/fixtures/fonts/" + file);
    EXPECT_OK(face);
    return face.value_or(nullptr);
}

std::shared_ptr<FontFace> Latin() {
    static auto face = LoadFont("DejaVuSans-subset.ttf");
    return face;
}
std::shared_ptr<FontFace> Cjk() {
    static auto face = LoadFont("WenQuanYiMicroHei-subset.ttf");
    return face;
}

TextGenerationSettings Settings(float width, float height = 1000, std::shared_ptr<FontFace> font = Latin()) {
    TextGenerationSettings s;
    s.font = std::move(font);
    s.fontSize = 20;
    s.generationExtents = {width, height};
    s.pivot = {0, 1};  // origin at the top-left corner: x grows right, y is 0 at the top
    return s;
}

std::vector<int> LineStarts(const TextGenerator& gen) {
    std::vector<int> starts;
    for (const UILineInfo& l : gen.lines()) starts.push_back(l.startCharIdx);
    return starts;
}

float Advance(char32_t c, int px = 20) { return Latin()->Glyph(c, px, FontStyle::Normal).advance; }

TEST(FontFace, RejectsBytesThatAreNoFont) {
    for (const auto& refused : {FontFace::FromBytes({}), FontFace::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}),
                                FontFace::FromFile("/nonexistent/font.ttf")}) {
        EXPECT_FALSE(refused.ok());
        EXPECT_FALSE(refused.error().empty());
    }
}

TEST(FontFace, GlyphMetricsScaleWithSizeAndStyle) {
    auto f = Latin();
    const FontGlyph& a10 = f->Glyph(U'H', 10, FontStyle::Normal);
    const FontGlyph& a40 = f->Glyph(U'H', 40, FontStyle::Normal);
    EXPECT_GT(a10.advance, 0);
    EXPECT_NEAR(a40.advance / a10.advance, 4.0, 0.05);
    EXPECT_GT(a40.height, a10.height * 3);
    EXPECT_FALSE(a10.missing);
    EXPECT_GT(f->Glyph(U'H', 40, FontStyle::Bold).advance, a40.advance);
    EXPECT_TRUE(f->Glyph(U'中', 20, FontStyle::Normal).missing);
    EXPECT_TRUE(Cjk()->HasGlyph(U'中'));
    // The bitmap is in the atlas where the glyph says.
    int ink = 0;
    for (int y = 0; y < a40.height; ++y)
        for (int x = 0; x < a40.width; ++x) ink += f->atlas().At(a40.atlasX + x, a40.atlasY + y) > 128;
    EXPECT_GT(ink, a40.width * a40.height / 4);
    const FontLineMetrics m = f->LineMetrics(20);
    EXPECT_GT(m.ascent, 10);
    EXPECT_GT(m.descent, 0);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent);
}

TEST(RichText, RecognisesWellFormedTagsOnly) {
    struct Case {
        std::string text;
        bool isTag;
        std::size_t length;
    };
    const Case cases[] = {
        {"<b>x", true, 3},          {"</b>", true, 4},           {"<i>", true, 3},
        {"<size=30>", true, 9},     {"</size>", true, 7},        {"<color=#ff0000>", true, 15},
        {"<color=#ff000080>", true, 17}, {"<color=red>", true, 11}, {"</color>", true, 8},
        {"<color=#ff00>", false, 0}, {"<color=#gg0000>", false, 0}, {"<size=-3>", false, 0},
        {"<size=x>", false, 0},     {"<u>", false, 0},           {"<b", false, 0},
        {"< b>", false, 0},         {"<b=1>", false, 0},         {"</color=red>", false, 0},
        // At most 64 bytes; a ">" farther on does not close it.
        {"<size=" + std::string(55, '0') + "30>", true, 64}, {"<size=" + std::string(56, '0') + "30>", false, 0},
    };
    for (const Case& c : cases) {
        const auto tag = ParseRichTextTag(c.text, 0);
        EXPECT_EQ(tag.has_value(), c.isTag) << c.text;
        if (tag) {
            EXPECT_EQ(tag->length, c.length) << c.text;
        }
    }
    const auto half = ParseRichTextTag("<color=#11223344>", 0);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->color, (Color32{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(ParseRichTextTag("<color=#A0b0C0>", 0)->color, (Color32{0xA0, 0xB0, 0xC0, 0xFF}));
}

TEST(TextGenerator, WrapsKnownStringsAtWordBoundaries) {
    const float space = Advance(U' ');
    const float word = Advance(U'a') * 4;  // "aaaa"
    struct Case {
        std::string text;
        float width;
        std::vector<int> starts;
    };
    const Case cases[] = {
        // Room for two words: the third moves down; the space stays at the end of the line.
        {"aaaa aaaa aaaa", word * 2 + space + 0.5f, {0, 10}},
        // Room for one word per line.
        {"aaaa aaaa aaaa", word + space, {0, 5, 10}},
        // A word longer than the line breaks between characters.
        {"aaaaaaaa", word + 0.5f, {0, 4}},
        // Line feeds always break; a final line feed opens an empty line.
        {"ab\ncd\n", 1000, {0, 3, 6}},
        // Tags before a word move down with it.
        {"aaaa <b>aaaa</b>", word + space, {0, 5}},
        // An empty text has one line.
        {"", 1000, {0}},
    };
    TextGenerator gen;
    for (const Case& c : cases) {
        ASSERT_TRUE(gen.Populate(c.text, Settings(c.width)));
        EXPECT_EQ(LineStarts(gen), c.starts) << c.text;
    }
    // Overflow mode never wraps.
    TextGenerationSettings s = Settings(word);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    gen.Populate("aaaa aaaa aaaa", s);
    EXPECT_EQ(gen.lineCount(), 1);
}

TEST(TextGenerator, CjkBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
    TextGenerator gen;
    const float w = Cjk()->Glyph(U'中', 20, FontStyle::Normal).advance;
    // "你好世界" (3 bytes each) two per line.
    gen.Populate("你好世界", Settings(w * 2 + 0.5f, 1000, Cjk()));
    EXPECT_EQ(LineStarts(gen), (std::vector<int>{0, 6}));
    // "你好，" with room for two: the comma takes "好" with it to the next line.
    gen.Populate("你好，世界", Settings(w * 2 + 0.5f, 1000, Cjk()));
    EXPECT_EQ(LineStarts(gen), (std::vector<int>{0, 3, 9}));
}

TEST(TextGenerator, TagBytesHaveZeroWidthAndIndicesAreStringIndices) {
    TextGenerator gen;
    const std::string text = "a<color=#ff000080>b</color>c";
    ASSERT_TRUE(gen.Populate(text, Settings(1000)));
    ASSERT_EQ(gen.characterCount(), static_cast<int>(text.size()) + 1);
    const auto& ch = gen.characters();
    const std::size_t b = text.find('b'), c = text.size() - 1;
    for (std::size_t i = 1; i < b; ++i) {
        EXPECT_EQ(ch[i].charWidth, 0) << i;
        EXPECT_EQ(ch[i].cursorPos.x, ch[1].cursorPos.x) << i;
    }
    for (std::size_t i = b + 1; i < c; ++i) EXPECT_EQ(ch[i].charWidth, 0) << i;
    EXPECT_FLOAT_EQ(ch[b].cursorPos.x, Advance(U'a'));
    EXPECT_FLOAT_EQ(ch[c].cursorPos.x, Advance(U'a') + Advance(U'b'));
    EXPECT_FLOAT_EQ(ch.back().cursorPos.x, Advance(U'a') + Advance(U'b') + Advance(U'c'));
    // One quad per drawn glyph, in order; the tag colours only its own glyph.
    ASSERT_EQ(gen.verts().size(), 12u);
    EXPECT_EQ(ch[0].glyph, 0);
    EXPECT_EQ(ch[b].glyph, 1);
    EXPECT_EQ(ch[c].glyph, 2);
    EXPECT_EQ(gen.verts()[4].color, (Color32{255, 0, 0, 0x80}));
    EXPECT_EQ(gen.verts()[0].color, (Color32{255, 255, 255, 255}));
    // Without rich text the tag is text and takes room.
    TextGenerationSettings plain = Settings(1000);
    plain.richText = false;
    gen.Populate(text, plain);
    EXPECT_GT(gen.characters()[1].charWidth, 0);
    // Unmatched closing tags are text too.
    gen.Populate("a</b>", Settings(1000));
    EXPECT_GT(gen.characters()[1].charWidth, 0);
}

TEST(TextGenerator, MultiByteCharactersTakeTheirFirstByte) {
    TextGenerator gen;
    const std::string text = "中a文";
    ASSERT_TRUE(gen.Populate(text, Settings(1000, 1000, Cjk())));
    const auto& ch = gen.characters();
    const float w = ch[0].charWidth;
    EXPECT_GT(w, 0);
    EXPECT_EQ(ch[1].charWidth, 0);
    EXPECT_FLOAT_EQ(ch[1].cursorPos.x, w);  // continuation bytes sit after the glyph
    EXPECT_FLOAT_EQ(ch[3].cursorPos.x, w);  // "a"
    EXPECT_EQ(gen.verts().size(), 12u);
    // A stray byte is one character drawn as a replacement glyph, the rest goes on.
    gen.Populate(std::string("a\xff") + "b", Settings(1000));
    EXPECT_EQ(gen.characterCount(), 4);
    EXPECT_GT(gen.characters()[2].cursorPos.x, gen.characters()[1].cursorPos.x);
}

TEST(TextGenerator, CursorPositionsGrowAlongEachLine) {
    TextGenerator gen;
    const std::string text = "The <b>quick</b> brown <size=30>fox</size> jumps <i>over</i> the lazy dog, again and again.";
    ASSERT_TRUE(gen.Populate(text, Settings(180)));
    ASSERT_GE(gen.lineCount(), 3);
    const auto& lines = gen.lines();
    const auto& ch = gen.characters();
    for (int l = 0; l < gen.lineCount(); ++l) {
        const int from = lines[l].startCharIdx;
        const int to = l + 1 < gen.lineCount() ? lines[l + 1].startCharIdx : static_cast<int>(text.size());
        for (int i = from + 1; i < to; ++i) {
            EXPECT_GE(ch[i].cursorPos.x, ch[i - 1].cursorPos.x) << "char " << i;
            EXPECT_EQ(ch[i].cursorPos.y, lines[l].topY) << "char " << i;
        }
        if (l > 0) {
            EXPECT_LT(lines[l].topY, lines[l - 1].topY);
        }
    }
    // The line holding the larger size is taller.
    const int foxLine = [&] {
        const int fox = static_cast<int>(text.find("fox"));
        int l = 0;
        while (l + 1 < gen.lineCount() && lines[l + 1].startCharIdx <= fox) ++l;
        return l;
    }();
    EXPECT_GT(lines[foxLine].height, lines[gen.lineCount() - 1].height);
}

TEST(TextGenerator, PreferredWidthOfUnderscore) {
    TextGenerator gen;
    TextGenerationSettings s = Settings(5);  // wrapping width is ignored for the preferred width
    const float one = gen.GetPreferredWidth("_", s);
    EXPECT_FLOAT_EQ(one, Advance(U'_'));
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("____", s), 4 * one);
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("<color=#00000000>_</color>", s), one);
    s.scaleFactor = 2;  // pixels per unit: the same text at twice the pixels
    EXPECT_NEAR(gen.GetPreferredWidth("_", s), Advance(U'_', 40), 1e-4);
    s.scaleFactor = 1;
    s.fontSize = 40;
    EXPECT_NEAR(gen.GetPreferredWidth("_", s), 2 * one, 0.05);
    // Preferred height: one line, then three lines wrapped at a narrow width.
    s = Settings(Advance(U'a') * 4 + Advance(U' '));
    const float lineHeight = Latin()->LineMetrics(20).lineHeight;
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("aaaa", s), lineHeight);
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("aaaa aaaa aaaa", s), 3 * lineHeight);
    s.lineSpacing = 1.5f;
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("aaaa aaaa aaaa", s), 2 * 1.5f * lineHeight + lineHeight);
}

TEST(TextGenerator, AlignmentAndTruncation) {
    TextGenerator gen;
    const float lineHeight = Latin()->LineMetrics(20).lineHeight;
    TextGenerationSettings s = Settings(200, lineHeight * 2.5f);
    s.pivot = {0.5f, 0.5f};
    const float w = gen.GetPreferredWidth("ab", s);
    struct Case {
        TextAnchor anchor;
        float x;    // first cursor x
        float top;  // first line top
    };
    const float h = lineHeight * 2.5f;
    const Case cases[] = {
        {TextAnchor::UpperLeft, -100, h / 2},
        {TextAnchor::MiddleCenter, -w / 2, lineHeight / 2},
        {TextAnchor::LowerRight, 100 - w, -h / 2 + lineHeight},
    };
    for (const Case& c : cases) {
        s.textAnchor = c.anchor;
        gen.Populate("ab", s);
        EXPECT_NEAR(gen.characters()[0].cursorPos.x, c.x, 1e-3) << static_cast<int>(c.anchor);
        EXPECT_NEAR(gen.lines()[0].topY, c.top, 1e-3) << static_cast<int>(c.anchor);
    }
    // Three lines in a box of two and a half: the third is cut off.
    s.textAnchor = TextAnchor::UpperLeft;
    gen.Populate("a\nb\nc", s);
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.characterCountVisible(), 4);
    EXPECT_EQ(gen.verts().size(), 8u);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    gen.Populate("a\nb\nc", s);
    EXPECT_EQ(gen.lineCount(), 3);
    EXPECT_EQ(gen.verts().size(), 12u);
}

TEST(TextGenerator, LineSpacingStepsLines) {
    TextGenerator gen;
    TextGenerationSettings s = Settings(1000);
    s.lineSpacing = 2;
    gen.Populate("a\nb", s);
    ASSERT_EQ(gen.lineCount(), 2);
    EXPECT_FLOAT_EQ(gen.lines()[0].topY - gen.lines()[1].topY, 2 * gen.lines()[0].height);
}

TEST(TextGenerator, WithoutFontNothingIsLaidOut) {
    TextGenerator gen;
    TextGenerationSettings s;
    EXPECT_FALSE(gen.Populate("abc", s));
    EXPECT_EQ(gen.characterCount(), 0);
    EXPECT_EQ(gen.GetPreferredWidth("abc", s), 0);
}

TEST(TextGenerator, HoldsItsLastLayoutUntilTheTextTheSettingsOrTheAtlasChange) {
    auto font = LoadFont("DejaVuSans-subset.ttf");  // a face of its own: its atlas is made to grow below
    const TextGenerationSettings s = Settings(200, 1000, font);
    TextGenerator gen;
    EXPECT_FALSE(gen.Holds("Hello", s));
    gen.Populate("Hello", s);
    EXPECT_TRUE(gen.Holds("Hello", s));
    TextGenerationSettings wider = s, black = s;
    wider.generationExtents.x += 1;
    black.color = Color::black();
    for (const auto& [text, settings] : std::vector<std::pair<std::string, TextGenerationSettings>>{
             {"Hello!", s}, {"Hell", s}, {"Hello", wider}, {"Hello", black}})
        EXPECT_FALSE(gen.Holds(text, settings)) << text;

    const std::uint32_t version = font->atlasVersion();
    for (char32_t c = U'A'; c <= U'Z' && font->atlasVersion() == version; ++c) font->Glyph(c, 200, FontStyle::Normal);
    ASSERT_NE(font->atlasVersion(), version);
    EXPECT_FALSE(gen.Holds("Hello", s));  // the quads' texture coordinates are out of date

    gen.Populate("Hello", s);
    EXPECT_TRUE(gen.Holds("Hello", s));
    EXPECT_FALSE(gen.Populate("Hello", TextGenerationSettings{}));
    EXPECT_FALSE(gen.Holds("Hello", s));
}

}  // namespace
}  // namespace engine
