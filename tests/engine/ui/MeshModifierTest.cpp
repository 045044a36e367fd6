// Mesh rebuilds of graphics and the modifiers that change them; the text mesh from the layout.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshModifier.h"
#include "engine/ui/Text.h"
#include "UiTestScene.h"

namespace engine::test {
namespace {

// Colours the mesh from bottom (black) to top (white), as a vertical gradient does.
class Gradient : public BaseMeshEffect {
public:
    int calls = 0;
    void ModifyMesh(VertexHelper& vh) override {
        ++calls;
        if (!IsActive() || vh.currentVertCount() == 0) return;
        UIVertex v;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
        }
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            const auto t = static_cast<std::uint8_t>(std::lround((v.position.y - lo) / (hi - lo) * 255));
            v.color = {t, t, t, 255};
            vh.SetUIVertex(v, i);
        }
    }
};

// Rebuilds the mesh from its triangle list with a copy moved right, as spacing or outline effects do.
class Doubler : public BaseMeshEffect {
public:
    void ModifyMesh(VertexHelper& vh) override {
        std::vector<UIVertex> stream;
        vh.GetUIVertexStream(stream);
        const std::size_t n = stream.size();
        for (std::size_t i = 0; i < n; ++i) {
            UIVertex v = stream[i];
            v.position.x += 1000;
            stream.push_back(v);
        }
        vh.Clear();
        vh.AddUIVertexTriangleStream(stream);
    }
};

class MeshRebuild : public UiTestScene {};

TEST_F(MeshRebuild, ModifierIsAppliedOnEveryRebuild) {
    GameObject* go = Child("Image", canvasObject->transform(), {0, 0}, {100, 50});
    auto* image = go->AddComponent<Image>();
    auto* gradient = go->AddComponent<Gradient>();
    const auto& mesh = image->mesh();
    ASSERT_EQ(mesh.size(), 6u);  // one quad as two triangles
    EXPECT_EQ(gradient->calls, 1);
    for (const UIVertex& v : mesh) {
        const std::uint8_t expected = v.position.y > 0 ? 255 : 0;
        EXPECT_EQ(v.color, (Color32{expected, expected, expected, 255}));
    }
    // Nothing changed: no rebuild. A change of the graphic rebuilds and runs the modifier again.
    image->mesh();
    EXPECT_EQ(gradient->calls, 1);
    image->color({1, 0, 0, 1});
    image->mesh();
    EXPECT_EQ(gradient->calls, 2);
    // Disabling the effect asks for a rebuild, and its hook then leaves the colours alone.
    gradient->enabled(false);
    EXPECT_TRUE(image->verticesDirty());
    EXPECT_EQ(image->mesh()[0].color, (Color32{255, 0, 0, 255}));
}

TEST_F(MeshRebuild, TriangleStreamRoundTrip) {
    GameObject* go = Child("Image", canvasObject->transform(), {0, 0}, {10, 10});
    auto* image = go->AddComponent<Image>();
    go->AddComponent<Doubler>();
    const auto& mesh = image->mesh();
    ASSERT_EQ(mesh.size(), 12u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(mesh[i + 6].position.x, mesh[i].position.x + 1000);
}

TEST_F(MeshRebuild, TextMeshHasAQuadPerVisibleGlyphInUnits) {
    canvas->scaleFactor(2);  // two pixels per unit
    Canvas::ForceUpdateCanvases();
    GameObject* go = Child("Text", canvasObject->transform(), {0, 0}, {150, 30});
    auto* text = go->AddComponent<Text>();
    text->fontFace(TestFont());
    text->fontSize(10);
    text->text("a <color=#ff0000>b</color>");
    const auto& mesh = text->mesh();
    EXPECT_EQ(mesh.size(), 12u);  // "a" and "b": the space and the tags draw nothing
    TextGenerator& gen = text->cachedTextGenerator();
    ASSERT_EQ(gen.characterCount(), static_cast<int>(text->text().size()) + 1);
    EXPECT_FLOAT_EQ(text->pixelsPerUnit(), 2);
    // The generator works in pixels, the mesh in units.
    EXPECT_FLOAT_EQ(mesh[0].position.x * 2, gen.verts()[0].position.x);
    EXPECT_EQ(mesh[6].color, (Color32{255, 0, 0, 255}));
    EXPECT_NEAR(text->preferredWidth() * 2, gen.GetPreferredWidth(text->text(), text->GetGenerationSettings({})), 1e-3);
}

TEST_F(MeshRebuild, GridPlacesChildrenInCells) {
    GameObject* grid = Child("Grid", canvasObject->transform(), {0, 0}, {220, 200});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {50, 40};
    layout->spacing = {10, 5};
    for (int i = 0; i < 5; ++i) Child("Cell" + std::to_string(i), grid->transform(), {0, 0}, {1, 1});
    int cols = 0, rows = 0;
    layout->GridSize(cols, rows);  // flexible: as many 50 + 10 columns as fit in 220
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 2);
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 2;
    layout->SetLayout();
    // The fourth cell: column 1, row 1.
    Vector3 gridCorners[4], cell[4];
    RT(grid)->GetWorldCorners(gridCorners);
    RectTransform* fourth = RT(grid->transform()->GetChild(3)->gameObject());
    fourth->GetWorldCorners(cell);
    EXPECT_NEAR(cell[1].x - gridCorners[1].x, 60, 1e-3);
    EXPECT_NEAR(gridCorners[1].y - cell[1].y, 45, 1e-3);
    EXPECT_EQ(fourth->rect().size(), (Vector2{50, 40}));
}

}  // namespace
}  // namespace engine::test
