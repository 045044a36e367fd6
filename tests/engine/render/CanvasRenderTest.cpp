// Drawing canvases into pictures: blending, draw order, and a golden picture of an image and a text line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/Player.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/render/Rasterizer.h"
#include "engine/app/Screenshot.h"
#include "engine/text/FontFace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/GoldenPicture.h"
#include "support/ResultAssert.h"

namespace engine::render {
namespace {

using vorn::test::SimilarPictures;

// Draws on a small screen of 160 × 48 whose centre is pixel (80, 24), the point that many of the
// checks read. The world is emptied before and after each test, so objects from one test are not
// drawn in another.
class CanvasRender : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Reset();
        Screen::SetSize(160, 48);
    }
    void TearDown() override { World::Get().Reset(); }

    Canvas* MakeCanvas(const std::string& name, int order) {
        GameObject* go = GameObject::Create(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder(order);
        return c;
    }
    // Creates a child of the canvas with its RectTransform set up before the graphic is added.
    // With the default anchors, pos is the offset of the rectangle's centre from the screen's
    // centre: {10, 0} with size {40, 40} covers x 70..110 and y 4..44.
    template <typename G>
    G* Add(Canvas* canvas, const std::string& name, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name, canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta(size);
        rt->anchoredPosition(pos);
        return go->AddComponent<G>();
    }
};

TEST_F(CanvasRender, QuadTrianglesShareTheirDiagonalWithoutOverlap) {
    RgbaImage image(8, 8, {0, 0, 0, 255});
    Rasterizer raster(image);
    // White at alpha 128 over black gives 128 when drawn once. A pixel on the diagonal that both
    // triangles drew would come out near 192, and one that neither drew would stay 0.
    const Color32 c{255, 255, 255, 128};
    // The two triangles share the edge between (8, 0) and (0, 8), and together they cover the
    // whole 8 × 8 picture.
    const UIVertex quad[6] = {{{0, 8, 0}, c, {}}, {{8, 8, 0}, c, {}}, {{8, 0, 0}, c, {}},
                              {{8, 0, 0}, c, {}}, {{0, 0, 0}, c, {}}, {{0, 8, 0}, c, {}}};
    raster.DrawTriangles(quad, 6, {});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(image.At(x, y), (Color32{128, 128, 128, 255})) << x << "," << y;
}

TEST_F(CanvasRender, HigherSortingOrderDrawsOnTop) {
    Canvas* top = MakeCanvas("Top", 10);  // made first, drawn last
    Canvas* bottom = MakeCanvas("Bottom", 0);
    Add<Image>(bottom, "Red", {0, 0}, {40, 40})->color({1, 0, 0, 1});
    Add<Image>(top, "Blue", {10, 0}, {40, 40})->color({0, 0, 1, 1});
    RgbaImage image = RenderScreen();
    // Red covers x 60..100 and blue x 70..110, so x = 85 lies in both and x = 62 in red alone.
    EXPECT_EQ(image.At(85, 24), (Color32{0, 0, 255, 255}));  // overlap: blue
    EXPECT_EQ(image.At(62, 24), (Color32{255, 0, 0, 255}));  // only red
    EXPECT_EQ(image.At(5, 5), (Color32{0, 0, 0, 255}));
    // Now below the other canvas's 0. The order is changed after a first render, so an order
    // remembered from that render would fail the next check.
    top->sortingOrder(-1);
    image = RenderScreen();
    EXPECT_EQ(image.At(85, 24), (Color32{255, 0, 0, 255}));
    // Within a canvas, later siblings draw over earlier ones.
    Add<Image>(bottom, "Green", {0, 0}, {10, 10})->color({0, 1, 0, 1});
    image = RenderScreen();
    // Green covers x 75..85 and y 19..29, in the canvas that is now drawn last.
    EXPECT_EQ(image.At(80, 24), (Color32{0, 255, 0, 255}));
}

TEST_F(CanvasRender, MasksClipWhatIsBelowThem) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    auto* view = Add<Image>(canvas, "View", {0, 0}, {20, 20});  // screen x 70..90, y 14..34
    view->color({0, 0, 1, 1});
    auto* mask = view->gameObject()->AddComponent<RectMask2D>();
    GameObject* itemObject = GameObject::Create("Item", view->transform());
    auto* rt = itemObject->AddComponent<RectTransform>();
    // Centred in the view, the item would cover x 50..110 and y 19..29 unclipped. The mask cuts it
    // to x 70..90, so the black pixels at x = 69 and x = 95 are places that the item reaches.
    rt->sizeDelta({60, 10});
    auto* item = itemObject->AddComponent<Image>();
    item->color({1, 0, 0, 1});
    RgbaImage image = RenderScreen();
    EXPECT_EQ(image.At(80, 24), (Color32{255, 0, 0, 255}));  // inside the view
    EXPECT_EQ(image.At(70, 24), (Color32{255, 0, 0, 255}));  // first column inside
    EXPECT_EQ(image.At(69, 24), (Color32{0, 0, 0, 255}));    // clipped
    EXPECT_EQ(image.At(95, 24), (Color32{0, 0, 0, 255}));
    // y = 16 is within the view but above the item, so the view's own blue shows.
    EXPECT_EQ(image.At(80, 16), (Color32{0, 0, 255, 255}));  // the view itself is not clipped by its RectMask2D
    mask->enabled(false);
    // With the mask off, the item shows at x = 60, which is outside the view.
    EXPECT_EQ(RenderScreen().At(60, 24), (Color32{255, 0, 0, 255}));
    // A Mask that hides its graphic: the view is gone, its content still clipped.
    mask->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    // The RectMask2D is still disabled, so the clipping seen now comes from the Mask alone.
    image = RenderScreen();
    EXPECT_EQ(image.At(80, 16), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(image.At(80, 24), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(image.At(60, 24), (Color32{0, 0, 0, 255}));
}

TEST_F(CanvasRender, GrayMaterialDrawsGray) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    auto* image = Add<Image>(canvas, "Red", {0, 0}, {40, 40});
    image->color({1, 0, 0, 1});
    // Shared ownership lets the image and the test hold the same material.
    auto gray = std::make_shared<Material>(Shader::Find("UI/Gray"));
    ASSERT_TRUE(gray->shader());
    image->material(gray);
    const Color32 p = RenderScreen().At(80, 24);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    // Gray is the weighted sum of the channels, with red weighted 0.299: 0.299 * 255 is about
    // 76.2. The tolerance of 1.5 leaves room for rounding.
    EXPECT_NEAR(p.r, 0.299 * 255, 1.5);
    image->material(nullptr);  // back to the default material
    EXPECT_EQ(RenderScreen().At(80, 24), (Color32{255, 0, 0, 255}));
}

// Turns its image green in frame 3.
class GreenAtFrameThree : public Behaviour {
protected:
    void Update() override {
        // Needs an Image on the same object, as the result of GetComponent is used without a
        // check.
        if (Time::frameCount() == 3) GetComponent<Image>()->color({0, 1, 0, 1});
    }
};

TEST_F(CanvasRender, ScreenshotAfterTheRequestedFrameOrAtTheEnd) {
    Player player(PlayerOptions{60, true});
    SetUp();  // a new player starts an empty world
    Canvas* canvas = MakeCanvas("Canvas", 0);
    Add<Image>(canvas, "Box", {0, 0}, {40, 40})->gameObject()->AddComponent<GreenAtFrameThree>();
    const auto dir = std::filesystem::temp_directory_path() / "vorn_ui_shots";
    std::filesystem::create_directories(dir);
    const std::string early = (dir / "early.png").string(), late = (dir / "late.png").string();
    {
        // The frame-2 picture is taken before the box turns green and must be white. The request
        // for frame 10 is still open when RunFrames(3) returns, so Finish takes it then, with the
        // box already green.
        ScreenshotRequest atTwo(player, early, 2);
        ScreenshotRequest atTen(player, late, 10);
        player.RunFrames(3);
        EXPECT_TRUE(atTwo.taken());
        EXPECT_FALSE(atTen.taken());
        EXPECT_TRUE(atTen.Finish());  // the run ended before frame 10
    }
    // Read after the block has ended, when both requests have been destroyed and can no longer
    // write to the files.
    const auto a = RgbaImage::ReadPng(early);
    const auto b = RgbaImage::ReadPng(late);
    ASSERT_OK(a);
    ASSERT_OK(b);
    EXPECT_EQ(a->At(80, 24), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(b->At(80, 24), (Color32{0, 255, 0, 255}));
    std::filesystem::remove_all(dir);
}

TEST_F(CanvasRender, GoldenImageAndTextLine) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    // A 2 × 2 texture (red, green / blue, white from the top) as a sprite stretched to 40 × 40.
    auto texture = std::make_shared<Texture2D>(2, 2);
    texture->SetPixel32(0, 0, {255, 0, 0, 255});
    texture->SetPixel32(1, 0, {0, 255, 0, 255});
    texture->SetPixel32(0, 1, {0, 0, 255, 255});
    texture->SetPixel32(1, 1, {255, 255, 255, 255});
    // Centred at x = 80 - 56 = 24, the sprite covers x 4..44 and y 4..44, which puts (5, 5) and
    // (42, 42) just inside opposite corners.
    auto* image = Add<Image>(canvas, "Image", {-56, 0}, {40, 40});
    image->sprite(Sprite::Create(texture, {0, 0, 2, 2}));
    // Half-transparent black over the sprite's middle, x 14..34 and y 14..34; the corners keep
    // their full colours.
    auto* tinted = Add<RawImage>(canvas, "Raw", {-56, 0}, {20, 20});
    tinted->color({0, 0, 0, 0.5f});
    // Its rectangle covers x 52..156 and y 12..36, clear of the sprite, which ends at x = 44.
    auto* text = Add<Text>(canvas, "Label", {24, 0}, {104, 24});
    text->fontFace(FontFace::FromFile(std::string(VORN_SOURCE_DIR) + "/tests/fixtures/fonts/DejaVuSans-subset.ttf").value_or(nullptr));
    text->fontSize(16);
    text->alignment(TextAnchor::MiddleLeft);
    text->text("Vorn <color=#ffcc00>UI</color> ok");
    const RgbaImage picture = RenderScreen({32, 32, 48, 255});

    const std::string golden = std::string(VORN_SOURCE_DIR) + "/tests/fixtures/render/canvas_image_text.png";
    // VORN_UPDATE_GOLDEN=1 rewrites the golden picture (look at it before committing).
    if (std::getenv("VORN_UPDATE_GOLDEN")) {
        // The new picture is read back and compared right below, so an updating run compares the
        // picture with itself.
        ASSERT_OK(picture.WritePng(golden));
    }
    const auto expected = RgbaImage::ReadPng(golden);
    ASSERT_OK(expected);
    EXPECT_TRUE(SimilarPictures(picture, *expected, 8, 4));
    // The picture is right where it matters, golden or not: the sprite's corners and the half-dark middle.
    EXPECT_EQ(picture.At(5, 5), (Color32{255, 0, 0, 255}));     // top-left of the sprite
    EXPECT_EQ(picture.At(42, 42), (Color32{255, 255, 255, 255}));  // bottom-right
    const Color32 mid = picture.At(24, 20);
    EXPECT_LT(mid.r + mid.g + mid.b, 3 * 160);
    // Some glyph pixels in the text's colours.
    int white = 0, gold = 0;
    // Starts at x = 80, well to the right of the sprite, so that its white corner is not counted
    // as text.
    for (int y = 0; y < 48; ++y)
        for (int x = 80; x < 160; ++x) {
            const Color32 p = picture.At(x, y);
            // Each comparison adds 0 or 1. The thresholds leave out glyph edges blended with the
            // dark background.
            white += p.r > 200 && p.g > 200 && p.b > 200;
            // The tag's colour #ffcc00 is (255, 204, 0): strong red and green with almost no blue,
            // which sets it apart from the white glyphs.
            gold += p.r > 200 && p.g > 150 && p.b < 80;
        }
    EXPECT_GT(white, 20);
    EXPECT_GT(gold, 10);

    // A screenshot writes the same picture.
    const std::string shot = std::filesystem::temp_directory_path() / "vorn_ui_screenshot.png";
    ASSERT_TRUE(CaptureScreen(shot));
    const auto written = RgbaImage::ReadPng(shot);
    ASSERT_OK(written);
    EXPECT_EQ(written->width(), 160);
    std::filesystem::remove(shot);
    // A directory that does not exist must give false; CaptureScreen is not expected to create it.
    EXPECT_FALSE(CaptureScreen("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace engine::render
