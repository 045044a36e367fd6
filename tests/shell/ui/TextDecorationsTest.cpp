// Text decorations: the mesh each one makes from a text's glyph quads (the edge cases of each), and a small
// golden picture per decoration. VORN_UPDATE_GOLDEN=1 rewrites the pictures under tests/fixtures/render/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/text/FontFace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/ui/TextGradient.h"
#include "shell/ui/TextSpacing.h"
#include "shell/ui/TextUnderline.h"
#include "shell/ui/TextVertical.h"
#include "support/GoldenPicture.h"

namespace vorn::test {
namespace {

using engine::Color32;
using engine::UIVertex;

// Puts one label on a fresh canvas, adds a decoration and compares the mesh before and after, then
// renders the same scene against a stored picture. Meshes are triangle lists with six vertices to
// a glyph quad, so a vertex index divided by six is the glyph's number. The world and the screen
// size are global, so the setup prepares both anew for each test.
class TextDecorations : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Screen::SetSize(96, 40);
        canvas_ = engine::GameObject::Create("Canvas");
        canvas_->AddComponent<engine::Canvas>();
    }
    void TearDown() override { engine::World::Get().Reset(); }

    engine::Text* MakeText(const std::string& s, engine::Vector2 size = {88, 32}) {
        engine::GameObject* go = engine::GameObject::Create("Label", canvas_->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->sizeDelta(size);
        auto* text = go->AddComponent<engine::Text>();
        // A font from the source tree gives the same glyph shapes on every machine, which the
        // stored pictures depend on. If loading fails, the text gets a null font instead of an
        // exception.
        text->fontFace(engine::FontFace::FromFile(std::string(VORN_SOURCE_DIR) + "/tests/fixtures/fonts/DejaVuSans-subset.ttf").value_or(nullptr));
        text->fontSize(18);
        text->alignment(engine::TextAnchor::MiddleCenter);
        text->text(s);
        return text;
    }
    // The plain text's mesh (triangle list) before any decoration.
    static std::vector<UIVertex> PlainMesh(engine::Text* text) {
        // Returned by value, so the caller keeps the undecorated vertices when the text's own mesh
        // changes later.
        std::vector<UIVertex> mesh = text->mesh();
        return mesh;
    }
    engine::render::RgbaImage Render() { return engine::render::RenderScreen({24, 24, 32, 255}); }

    engine::GameObject* canvas_ = nullptr;
};

TEST_F(TextDecorations, GradientGivesTopAndBottomTheirColours) {
    engine::Text* text = MakeText("Vorn");
    auto* g = text->gameObject()->AddComponent<TextGradient>();
    g->topColor = {255, 220, 0, 255};
    g->bottomColor = {200, 0, 0, 255};
    const auto& mesh = text->mesh();
    ASSERT_FALSE(mesh.empty());
    // Starting from the first vertex needs a mesh that is not empty, hence the assertion above.
    float top = mesh[0].position.y, bottom = top;
    for (const UIVertex& v : mesh) top = std::max(top, v.position.y), bottom = std::min(bottom, v.position.y);
    for (const UIVertex& v : mesh) {
        // Exact comparison of floats works here because top and bottom were copied from these same
        // vertices. Vertices between the two edges are not checked.
        if (v.position.y == top) EXPECT_EQ(v.color, g->topColor);
        if (v.position.y == bottom) EXPECT_EQ(v.color, g->bottomColor);
    }
    EXPECT_TRUE(MatchesGolden(Render(), "tests/fixtures/render/text_gradient.png"));
    g->enabled(false);  // inactive: the text's own colour again
    for (const UIVertex& v : text->mesh()) EXPECT_EQ(v.color, (Color32{255, 255, 255, 255}));
}

TEST_F(TextDecorations, SpacingMovesEachGlyphByItsNumber) {
    engine::Text* text = MakeText("abc");
    text->alignment(engine::TextAnchor::MiddleLeft);
    const std::vector<UIVertex> plain = PlainMesh(text);
    text->gameObject()->AddComponent<TextSpacing>()->_textSpacing = 2;
    const auto& spaced = text->mesh();
    ASSERT_EQ(spaced.size(), plain.size());
    // Vertices 0 to 5 stay in place, 6 to 11 move by 2 and 12 to 17 by 4: the spacing adds up
    // along the line and the first glyph is the fixed point.
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_FLOAT_EQ(spaced[i].position.x - plain[i].position.x, 2.f * static_cast<float>(i / 6)) << i;
    EXPECT_TRUE(MatchesGolden(Render(), "tests/fixtures/render/text_spacing.png"));
    text->text("a");  // one glyph: nothing to spread
    // Kept as a copy with the spacing still on, then compared with the mesh after it is switched
    // off.
    const std::vector<UIVertex> one = text->mesh();
    text->GetComponent<TextSpacing>()->enabled(false);
    EXPECT_EQ(text->mesh(), one);
}

TEST_F(TextDecorations, UnderlineBeneathComesFirstOnTopComesLast) {
    engine::Text* text = MakeText("line");
    const std::size_t glyphs = PlainMesh(text).size();
    auto* u = text->gameObject()->AddComponent<TextUnderline>();
    // Adding the component also gives the text a material with the underline shader. The assertion
    // guards the name lookup on the next line against a null shader.
    ASSERT_TRUE(text->material()->shader());
    EXPECT_EQ(text->material()->shader()->name(), "UI/DefaultUnderLine");
    const std::vector<UIVertex> beneath = text->mesh();
    // The line is one extra quad, so six vertices join those of the glyphs.
    ASSERT_EQ(beneath.size(), glyphs + 6);
    // A uv of (-1, -1) marks a vertex as part of the line; the test uses it to tell line from
    // glyph at either end of the list.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(beneath[static_cast<std::size_t>(i)].uv0, (engine::Vector2{-1, -1}));
    EXPECT_TRUE(MatchesGolden(Render(), "tests/fixtures/render/text_underline_beneath.png"));

    u->Order = TextUnderline::LineOrder::上方;
    u->Alignment = TextUnderline::LinePos::中;
    u->UseCustomColor = true;
    // The settings above are plain fields, so changing them does not tell the text anything; this
    // call is what requests a new mesh.
    u->SetGraphicDirty();
    const std::vector<UIVertex> onTop = text->mesh();
    ASSERT_EQ(onTop.size(), glyphs + 6);
    // The line's quad has moved from the front of the list to its end. Later triangles are drawn
    // over earlier ones, so the line now covers the glyphs.
    EXPECT_NE(onTop[0].uv0, (engine::Vector2{-1, -1}));
    EXPECT_EQ(onTop.back().uv0, (engine::Vector2{-1, -1}));
    // No custom colour is set in this test, so red is the component's default.
    EXPECT_EQ(onTop.back().color, (Color32{255, 0, 0, 255}));
    EXPECT_TRUE(MatchesGolden(Render(), "tests/fixtures/render/text_underline_through.png"));
}

TEST_F(TextDecorations, UnderlineWidthAddCentredStartsHalfOfItEarlier) {
    engine::Text* text = MakeText("wide");
    auto* u = text->gameObject()->AddComponent<TextUnderline>();
    // Returns the line's left edge and width. It reads only the first six vertices, which belong
    // to the line as long as the default order keeps it beneath the glyphs.
    auto lineOf = [&] {
        const std::vector<UIVertex> mesh = text->mesh();
        float minX = mesh[0].position.x, maxX = minX;
        for (int i = 0; i < 6; ++i) minX = std::min(minX, mesh[static_cast<std::size_t>(i)].position.x),
                                    maxX = std::max(maxX, mesh[static_cast<std::size_t>(i)].position.x);
        return std::pair{minX, maxX - minX};
    };
    const auto [x0, w0] = lineOf();
    u->WidthAdd = 10;
    u->SetGraphicDirty();
    const auto [x1, w1] = lineOf();
    // Centred, the extra 10 is shared by both sides: the left edge moves by 5 while the width
    // grows by the full 10.
    EXPECT_FLOAT_EQ(x1, x0 - 5);
    EXPECT_FLOAT_EQ(w1, w0 + 10);
    u->Anchor = TextUnderline::LineAnchor::右;
    u->SetGraphicDirty();
    // Anchored on the right, the right edge stays put and the whole 10 goes to the left.
    EXPECT_FLOAT_EQ(lineOf().first, x0 - 10);
}

TEST_F(TextDecorations, VerticalColumnsRunFromTheRightEdge) {
    engine::Text* text = MakeText("ab\ncd", {80, 36});
    text->alignment(engine::TextAnchor::UpperLeft);
    text->verticalOverflow(engine::VerticalWrapMode::Overflow);
    auto* v = text->gameObject()->AddComponent<TextVertical>();
    const std::vector<UIVertex> mesh = text->mesh();
    // Four glyphs for five characters: the line break starts a new column but adds no vertices.
    ASSERT_EQ(mesh.size(), 4u * 6u);
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre of the quad.
    auto centre = [&](int glyph) {
        const UIVertex& a = mesh[static_cast<std::size_t>(6 * glyph)];      // quad corner 0
        const UIVertex& c = mesh[static_cast<std::size_t>(6 * glyph + 2)];  // quad corner 2
        return engine::Vector2{(a.position.x + c.position.x) / 2, (a.position.y + c.position.y) / 2};
    };
    // textDir 0: the first column at the right edge (x = 40 − 9), the second one font size to its left.
    EXPECT_FLOAT_EQ(v->xOffset, 40 - 9);
    EXPECT_NEAR(centre(0).x, 31, 0.01f);
    EXPECT_NEAR(centre(1).x, 31, 0.01f);
    // Within a column each glyph sits one font size, 18, below the one before.
    EXPECT_NEAR(centre(1).y, centre(0).y - 18, 0.01f);
    // Glyph 2 is the "c" that opens the second column: 31 - 18 = 13.
    EXPECT_NEAR(centre(2).x, 31 - 18, 0.01f);
    // The rectangle is 36 high around its centre, so its top is at 18, and half a font size below
    // that is 9.
    EXPECT_NEAR(centre(0).y, 18 - 9, 0.01f);
    EXPECT_TRUE(MatchesGolden(Render(), "tests/fixtures/render/text_vertical.png"));
    // Direction 1 starts from the left edge instead, half a font size inside it: -40 + 9 = -31.
    v->textDir = 1;
    v->SetGraphicDirty();
    // The result is dropped on purpose: xOffset is worked out while the mesh is built, so the mesh
    // has to be asked for before reading it.
    text->mesh();
    EXPECT_FLOAT_EQ(v->xOffset, -40 + 9);
}

}  // namespace
}  // namespace vorn::test
