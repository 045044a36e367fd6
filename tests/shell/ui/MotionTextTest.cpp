// Animated text: markup in → text with numbered placeholders, the objects placed over them and link click
// areas out; blank lines above tall pictures; placeholders kept whole at line ends; link numbering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/text/TextGenerator.h"
#include "shell/ui/MotionLayout.h"
#include "shell/ui/MotionText.h"
#include "shell/ui/OccupyScanner.h"
#include "MotionTextFixture.h"

namespace vorn::test {
namespace {

using engine::GameObject;
using engine::Vector2;

// Fixture for running MotionText on real markup. Motion() builds the text and the component but
// does not call Create, so a test can set fields such as IsUnderLine first. Width() and Expand()
// then work out the expected result from the same font and size, which keeps exact glyph widths
// out of the test tables. They share text_, which Motion() replaces without destroying the
// previous object.
class AnimatedText : public MotionTextFixture {
protected:
    // The base SetUp has to run first, since it makes the player and canvas. AddAtlas records the
    // atlas names so that the base TearDown can erase them again. Markup joins atlas and sprite
    // with an underscore: common_gold is sprite "gold" in atlas "common".
    void SetUp() override {
        MotionTextFixture::SetUp();
        AddAtlas("common", {SolidSprite("gold", 24, 24, {255, 200, 0, 255}), SolidSprite("tall", 16, 40, {0, 0, 255, 255})});
        AddAtlas("line", {SolidSprite("line_common_white", 4, 2, {255, 255, 255, 255})});
    }
    // The result is ready for Create but not yet processed: text_ still holds the raw markup. A
    // test that calls this repeatedly destroys the old text object itself, or it stays on the
    // canvas.
    MotionText* Motion(const std::string& markup, float width) {
        text_ = MakeText({width, 280}, 20, LatinFont());
        text_->text(markup);
        auto* m = text_->gameObject()->AddComponent<MotionText>();
        m->defaultColorLineAtlasName = "line";
        return m;
    }
    // Measures with the settings of text_, so a text element must exist before the call.
    float Width(std::string_view s) {
        engine::TextGenerator gen;
        return gen.GetPreferredWidth(s, text_->GetGenerationSettings({400, 100}));
    }
    // "{S0:24}" stands for sprite placeholder 0 of a sprite 24 wide, "{D1:was}" for struck-through placeholder 1.
    std::string Expand(const std::string& expected, const MotionText& m) {
        std::string out;
        for (std::size_t i = 0; i < expected.size();) {
            const std::size_t close = expected.find('}', i);
            if (expected[i] == '{' && close != std::string::npos) {
                const std::string token = expected.substr(i + 1, close - i - 1);
                // One digit only, so the notation covers placeholders 0 to 9; the argument starts
                // after the colon, at offset 3.
                const int number = token[1] - '0';
                const std::string arg = token.substr(3);
                // A placeholder is a run of units m_occupyPixelWidth wide, rounded up so that it
                // is never narrower than its object. The struck-through width is measured at the
                // full font size and multiplied by 0.8, because that phrase is drawn at 16 where
                // the text is 20.
                const double n = token[0] == 'S' ? std::ceil(std::stof(arg) / m.m_occupyPixelWidth)
                                                 : std::ceil(Width(arg) / m.m_occupyPixelWidth * 0.8);
                out += MotionText::GetOccupy(static_cast<int>(n), number);
                i = close + 1;
            } else {
                // Ordinary characters are copied as they are, and so is an opening brace with no
                // closing one after it.
                out += expected[i++];
            }
        }
        return out;
    }

    engine::Text* text_ = nullptr;
};

// One row of the table: markup in, then the text in Expand notation, the names of the created
// objects in list order, and the exact error messages.
struct MotionCase {
    std::string markup;
    std::string expected;
    std::vector<std::string> images;  // sprite objects
    std::vector<std::string> texts;   // struck-through objects
    std::vector<std::string> errors;
};

// Covers the replaced text, the created objects and the logged errors together. A sprite that
// can't be found leaves its name in the text as plain words, creates no object and logs one error.
TEST_F(AnimatedText, MarkupInPlaceholdersAndObjectsOut) {
    const std::vector<MotionCase> cases = {
        {"Buy <spt>common_gold</spt> now", "Buy {S0:24} now", {"motioncommon_gold"}, {}, {}},
        {"<spt>common_none</spt> x", "common_none x", {}, {}, {"MontionText图集路径错误:common,none"}},
        {"<spt>nounderscore</spt>", "nounderscore", {}, {}, {"MontionText图集路径错误:nounderscore,"}},
        {"<del>old</del> new", "{D0:old} new", {}, {"motionold"}, {}},
        // Sprites are numbered before struck-through phrases, whatever their order in the text.
        {"<del>was</del> <spt>common_gold</spt>", "{D1:was} {S0:24}", {"motioncommon_gold"}, {"motionwas"}, {}},
        {"<a=k>go</a> <spt>common_gold</spt>", "go {S0:24}", {"motioncommon_gold"}, {}, {}},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.markup);
        // The log subscription lasts for the whole test, so errors from the previous row would
        // otherwise count against this one.
        errors_.clear();
        MotionText* m = Motion(c.markup, 380);
        m->Create(nullptr, 0, 1, "me");
        EXPECT_EQ(text_->text(), Expand(c.expected, *m));
        std::vector<std::string> images, texts;
        for (const auto& o : m->m_imageList) images.push_back(o->name());
        for (const auto& o : m->m_textList) texts.push_back(o->name());
        EXPECT_EQ(images, c.images);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(errors_, c.errors);
        // Each object is centred over its placeholder's underscores.
        const auto& chars = text_->cachedTextGenerator().characters();
        std::size_t k = 0;
        // Placeholders come in text order, while their numbers index m_motionList. In the row
        // "{D1:was} {S0:24}" the first match has number 1 and takes text object 0; k stays 0, so
        // the second match takes image 0. Index 0 is enough for struck-through objects because no
        // row has more than one.
        for (const OccupyMatch& p : OccupyScanner::Numbered(text_->text())) {
            GameObject* go = m->m_motionList[static_cast<std::size_t>(p.number)].type == MotionText::TYPE_SPRITE
                                 ? m->m_imageList.at(k).get()
                                 : m->m_textList.at(0).get();
            k += m->m_motionList[static_cast<std::size_t>(p.number)].type == MotionText::TYPE_SPRITE;
            // The character after the run starts where the run ends, so the mean of the two cursor
            // positions is the middle of the run.
            const float mid = (chars[p.runStart].cursorPos.x + chars[p.runStart + p.runLength].cursorPos.x) / 2;
            EXPECT_NEAR(LocalRect(go).x + LocalRect(go).width / 2, mid, 0.5f);
        }
        // Removes this row's text with its children before the next row builds its own; m must not
        // be used after this.
        engine::Object::DestroyImmediate(text_->gameObject());
    }
}

TEST_F(AnimatedText, SpritesInsideAStruckThroughPhraseArePlacedToo) {
    MotionText* m = Motion("<del>was <spt>common_gold</spt></del> now", 380);
    m->Create(nullptr, 0, 1, "");
    ASSERT_EQ(m->m_textList.size(), 1u);
    // The struck-through object's own text carries the inner sprite's placeholder. It has number 0
    // because sprites are numbered first, and its 24 pixels are not reduced by 0.8 as a phrase's
    // width is.
    EXPECT_EQ(m->m_textList[0]->GetComponent<engine::Text>()->text(), "was " + MotionText::GetOccupy(
        static_cast<int>(std::ceil(24 / m->m_occupyPixelWidth)), 0));
    ASSERT_EQ(m->m_imageList.size(), 1u);
    EXPECT_EQ(m->m_imageList[0]->name(), "motioncommon_gold");
}

TEST_F(AnimatedText, PlaceholdersTypedIntoTheTextAreSkipped) {
    // Numbers no entry has, and a typed placeholder taking a real entry's number: nothing out of range.
    MotionText* m = Motion("<color=#12345600>__</color> <color=#00000000>_</color>", 380);
    m->Create(nullptr, 0, 1, "");
    // The markup has no sprite or struck-through tag, so there is nothing to create, however much
    // the typed text resembles a placeholder.
    EXPECT_TRUE(m->m_imageList.empty());
    EXPECT_TRUE(m->m_textList.empty());
}

TEST_F(AnimatedText, StruckThroughPhraseIsASmallerTextWithALine) {
    MotionText* m = Motion("<del>old price</del> 10", 380);
    m->deLineTxtColor = {1, 0, 0, 1};
    m->Create(nullptr, 0, 1, "");
    ASSERT_EQ(m->m_textList.size(), 1u);
    auto* struck = m->m_textList[0]->GetComponent<engine::Text>();
    EXPECT_EQ(struck->text(), "old price");
    // 0.8 of the main text's font size of 20.
    EXPECT_EQ(struck->fontSize(), 16);
    EXPECT_EQ(struck->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(struck->alignment(), engine::TextAnchor::LowerCenter);
    engine::Transform* line = m->m_textList[0]->transform()->GetChild(0);
    EXPECT_EQ(line->gameObject()->name(), "line");
    EXPECT_EQ(line->gameObject()->GetComponent<engine::Image>()->sprite(), AtlasUtil::GetSprite("line", "line_common_white"));
    // The line is a child of the struck-through object and spans its full width.
    EXPECT_FLOAT_EQ(RT(line->gameObject())->rect().width, LocalRect(m->m_textList[0].get()).width);
}

// The line count includes the inserted blank lines.
struct TallCase {
    std::string name;
    std::string markup;
    std::string before;  // the text before the placeholder after Create
    int lines;
};

TEST_F(AnimatedText, TallPicturesGetBlankLinesAbove) {
    // "tall" is 40 high: twice the font size, so its line gets one blank line above it.
    const std::vector<TallCase> cases = {
        {"first line", "<spt>common_tall</spt> tall", "\n", 2},
        {"after a line feed", "first\n<spt>common_tall</spt>", "first\n\n", 3},
        {"on a wrapped line", "aaaa <spt>common_tall</spt>", "aaaa \n\n", 3},
    };
    for (const TallCase& c : cases) {
        SCOPED_TRACE(c.name);
        text_ = MakeText({400, 280}, 20, LatinFont());
        // Leaves 5 units after "aaaa ", too little for the 16 wide picture, so it wraps. The first
        // line feed in "aaaa \n\n" then starts the picture's line and the second makes the blank
        // one.
        const float width = c.name == "on a wrapped line" ? Width("aaaa ") + 5 : 380;
        // This text served only to give Width() its settings; Motion() makes the one under test.
        engine::Object::DestroyImmediate(text_->gameObject());
        MotionText* m = Motion(c.markup, width);
        m->Create(nullptr, 0, 1, "");
        // A placeholder opens with a colour tag, so cutting at the first one leaves what stands
        // before the picture.
        EXPECT_EQ(text_->text().substr(0, text_->text().find("<color")), c.before);
        EXPECT_EQ(text_->cachedTextGenerator().lineCount(), c.lines);
        engine::Object::DestroyImmediate(text_->gameObject());
    }
    // Scaled sprites (_spriteType not 0) count _scale font sizes: 2.6 rounds to 3, two blank lines.
    MotionText* m = Motion("<spt>common_gold</spt>", 380);
    m->Create(nullptr, 1, 2.6f, "");
    EXPECT_EQ(text_->text().substr(0, 2), "\n\n");
    // The height is 2.6 × 20 = 52, not the sprite's own 24.
    EXPECT_FLOAT_EQ(LocalRect(m->m_imageList.at(0).get()).height, 52);
    // The height is divided by the font size of 20 and rounded, then the second argument is added:
    // 70 with -1 gives 4 - 1 = 3 line feeds, and 5 with 0 rounds down to none.
    EXPECT_EQ(m->GetEnterByHeight(50, 0), "\n\n");   // 2.5 rounds to the even 2
    EXPECT_EQ(m->GetEnterByHeight(70, -1), "\n\n\n");  // 3.5 rounds to 4
    EXPECT_EQ(m->GetEnterByHeight(5, 0), "");
}

TEST_F(AnimatedText, LinkOverTwoLinesGivesTwoClickAreas) {
    MotionText* m = Motion("Visit <a=shop>Open the shop now please</a> ok", 150);
    std::vector<std::string> keys;
    m->Create([&](const std::string& k) { keys.push_back(k); }, 0, 1, "");
    EXPECT_EQ(text_->text(), "Visit Open the shop now please ok");
    const auto areas = ChildrenNamed(text_, "link_0");
    ASSERT_GE(areas.size(), 2u);
    EXPECT_TRUE(ChildrenNamed(text_, "under").empty());  // IsUnderLine off
    // Create has removed the link tags, so these are plain indices: start is the "O" of "Open",
    // end the space after "please".
    const std::size_t start = text_->text().find("Open"), end = text_->text().find(" ok");
    for (std::size_t i = start; i < end; ++i) {
        if (text_->text()[i] == ' ') continue;
        const Vector2 p = GlyphCentre(text_, i);
        // The areas share one name, and a glyph may lie in whichever of them covers its line.
        bool inside = false;
        for (GameObject* a : areas) inside = inside || Contains(LocalRect(a), p);
        EXPECT_TRUE(inside) << "character " << i;
    }
    // Taps the "p" of "Open" and the "s" of "please", near the two ends of the phrase. Both areas
    // must report the same key, once per tap.
    Tap(GlyphCentre(text_, start + 1));
    Tap(GlyphCentre(text_, end - 2));
    EXPECT_EQ(keys, (std::vector<std::string>{"shop", "shop"}));
}

TEST_F(AnimatedText, ColouredLinkUnderlinedInItsColourAfterTheTag) {
    MotionText* m = Motion("<a=k><color=#ff0000>red</color></a>", 380);
    // Has to be set before Create, which makes the underlines.
    m->IsUnderLine = true;
    m->Create([](const std::string&) {}, 0, 1, "");
    const auto under = ChildrenNamed(text_, "under0");
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0]->GetComponent<engine::Image>()->color(), (engine::Color{1, 0, 0, 1}));
    // The tag "<color=#ff0000>" stays in the text and is 15 characters long, so index 15 is the
    // "r" of "red", where the underline must begin.
    EXPECT_NEAR(LocalRect(under[0]).x, text_->cachedTextGenerator().characters()[15].cursorPos.x, 0.01f);
    EXPECT_EQ(m->m_imageList.size(), 1u);  // underlines are kept with the images
}

TEST_F(AnimatedText, LinksKeepTheirNumbersAndIndicesThroughInsertedLines) {
    // The empty link k still uses up number 0, so j is link 1.
    MotionText* m = Motion("<spt>common_tall</spt> <a=k></a><a=j>go</a>", 380);
    std::vector<std::string> keys;
    m->Create([&](const std::string& k) { keys.push_back(k); }, 0, 1, "");
    EXPECT_TRUE(ChildrenNamed(text_, "link_0").empty());  // empty phrase: no area
    ASSERT_EQ(ChildrenNamed(text_, "link_1").size(), 1u);
    // The blank line inserted above the tall picture moved the link with the text.
    EXPECT_EQ(m->m_link_list.at(1).center, static_cast<int>(text_->text().find("go")));
    Tap(GlyphCentre(text_, text_->text().find("go")));
    EXPECT_EQ(keys, std::vector<std::string>{"j"});
}

TEST_F(AnimatedText, PlaceholderAtALineEndMovesWhole) {
    text_ = MakeText({400, 100}, 20, LatinFont());
    // Room for "abcdef" and one underscore but not two, so without a line feed the placeholder
    // would break inside its run.
    const float width = Width("abcdef") + 1.5f * Width("_");
    engine::Object::DestroyImmediate(text_->gameObject());
    MotionText* m = Motion("abcdef<spt>common_gold</spt>", width);
    m->Create(nullptr, 0, 1, "");
    EXPECT_EQ(text_->text().substr(0, 7), "abcdef\n");
    const auto& gen = text_->cachedTextGenerator();
    const auto p = OccupyScanner::Numbered(text_->text()).at(0);
    // The first and last underscores of the run must be on the same line.
    EXPECT_EQ(MotionLayout::GetLineIndex(gen.lines(), static_cast<int>(p.runStart)),
              MotionLayout::GetLineIndex(gen.lines(), static_cast<int>(p.runStart + p.runLength - 1)));
}

TEST_F(AnimatedText, CreateAgainRemovesWhatTheLastCreateMade) {
    MotionText* m = Motion("<spt>common_gold</spt> <del>x</del> <a=k>go</a>", 380);
    m->IsUnderLine = true;
    m->Create([](const std::string&) {}, 0, 1, "");
    // Counts direct children; the line across the struck-through phrase is a child of that phrase
    // and is not included.
    EXPECT_EQ(text_->transform()->childCount(), 4);  // image, struck text, click area, underline
    text_->text("<spt>common_gold</spt>");
    m->Create(nullptr, 0, 1, "");
    // Only the new image is left. The old objects are gone and the link list is emptied too,
    // though the component is the same one.
    EXPECT_EQ(text_->transform()->childCount(), 1);
    EXPECT_TRUE(m->m_link_list.empty());
}

TEST(MotionTextLines, GetLineIndex) {
    // The first number is the index of a line's first character, so the lines cover 0 to 4, 5 to
    // 8, and 9 onwards. An index past the end, such as 100, falls on the last line.
    const std::vector<engine::UILineInfo> lines = {{0, 20, 0, 0}, {5, 20, -20, 0}, {9, 20, -40, 0}};
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {100, 2}};
    for (auto [index, line] : cases) EXPECT_EQ(MotionText::GetLineIndex(lines, index), line) << index;
    // With no lines at all the result is 0, so a caller can't use it as an index without checking
    // that the list has entries.
    EXPECT_EQ(MotionText::GetLineIndex({}, 3), 0);
}

}  // namespace
}  // namespace vorn::test
