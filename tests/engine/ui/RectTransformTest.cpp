// Rectangle math of RectTransform and the screen-point conversion, against a 400 × 300 screen canvas.
#include <gtest/gtest.h>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "UiTestScene.h"

namespace engine::test {
namespace {

class RectTransformMath : public UiTestScene {};

TEST_F(RectTransformMath, AnchorAndPivotTable) {
    // Parent: 200 × 100 centred on the screen (world rectangle x 100..300, y 100..200).
    GameObject* parent = Child("Parent", canvasObject->transform(), {0, 0}, {200, 100});
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect rect;            // local rectangle
        Vector2 worldMin;     // bottom-left world corner
        Vector2 worldMax;     // top-right world corner
    };
    const Case cases[] = {
        // Point anchors at the centre, centred pivot.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {0, 0}, {-20, -10, 40, 20}, {180, 140}, {220, 160}},
        // Bottom-left anchor and pivot, moved by (10, 5).
        {{0, 0}, {0, 0}, {0, 0}, {40, 20}, {10, 5}, {0, 0, 40, 20}, {110, 105}, {150, 125}},
        // Top-right anchor, pivot at the top-right corner.
        {{1, 1}, {1, 1}, {1, 1}, {40, 20}, {0, 0}, {-40, -20, 40, 20}, {260, 180}, {300, 200}},
        // Stretched over the whole parent with a 10-unit inset on every side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {-90, -40, 180, 80}, {110, 110}, {290, 190}},
        // Stretched horizontally, 30 high at the bottom, pivot bottom-centre.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 0}, {-100, 0, 200, 30}, {100, 100}, {300, 130}},
        // Stretched vertically over the left half.
        {{0, 0}, {0.5f, 1}, {0, 1}, {0, 0}, {0, 0}, {0, -100, 100, 100}, {100, 100}, {200, 200}},
    };
    for (const Case& c : cases) {
        GameObject* go = Child("Item", parent->transform(), {0, 0}, {10, 10});
        RectTransform* rt = RT(go);
        rt->anchorMin(c.anchorMin);
        rt->anchorMax(c.anchorMax);
        rt->pivot(c.pivot);
        rt->sizeDelta(c.sizeDelta);
        rt->anchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rt->rect(), c.rect) << "case with pivot " << c.pivot.x << "," << c.pivot.y;
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, c.worldMin.x, 1e-3);
        EXPECT_NEAR(corners[0].y, c.worldMin.y, 1e-3);
        EXPECT_NEAR(corners[2].x, c.worldMax.x, 1e-3);
        EXPECT_NEAR(corners[2].y, c.worldMax.y, 1e-3);
        EXPECT_NEAR(corners[1].x, c.worldMin.x, 1e-3);  // top-left
        EXPECT_NEAR(corners[1].y, c.worldMax.y, 1e-3);
        EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition);
        Object::DestroyImmediate(go);
    }
}

TEST_F(RectTransformMath, ChildrenKeepTheirAnchoredPositionWhenTheParentResizes) {
    GameObject* parent = Child("Parent", canvasObject->transform(), {0, 0}, {200, 100});
    GameObject* corner = Child("Corner", parent->transform(), {0, 0}, {20, 20});
    RT(corner)->anchorMin({1, 1});
    RT(corner)->anchorMax({1, 1});
    RT(corner)->anchoredPosition({-5, -5});
    GameObject* fill = Child("Fill", parent->transform(), {0, 0}, {0, 0});
    RT(fill)->anchorMin({0, 0});
    RT(fill)->anchorMax({1, 1});
    RT(fill)->sizeDelta({0, 0});

    RT(parent)->sizeDelta({300, 200});
    EXPECT_EQ(RT(corner)->anchoredPosition(), (Vector2{-5, -5}));
    EXPECT_EQ(RT(corner)->localPosition(), (Vector3{145, 95, 0}));
    EXPECT_EQ(RT(fill)->rect().size(), (Vector2{300, 200}));

    RT(parent)->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_EQ(RT(parent)->rect().width, 50);
    EXPECT_EQ(RT(fill)->rect().width, 50);
    // Offsets: the fill inset by 5 on the left and 10 on the top.
    RT(fill)->offsetMin({5, 0});
    RT(fill)->offsetMax({0, -10});
    EXPECT_EQ(RT(fill)->rect().size(), (Vector2{45, 190}));
    EXPECT_EQ(RT(fill)->offsetMin(), (Vector2{5, 0}));
}

TEST_F(RectTransformMath, ScreenPointToLocalPoint) {
    GameObject* panel = Child("Panel", canvasObject->transform(), {50, 0}, {100, 100});
    RT(panel)->pivot({0, 0});  // bottom-left corner at the screen point (250, 150)
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*RT(panel), {260, 170}, nullptr, local));
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 20, 1e-3);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*RT(panel), {300, 200}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*RT(panel), {249, 200}, nullptr));
    // A rotated rectangle (90° about z): screen x maps onto local -y.
    RT(panel)->localEulerAngles({0, 0, 90});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*RT(panel), {250 - 20, 150 + 10}, nullptr, local));
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 20, 1e-3);
}

TEST_F(RectTransformMath, ANewCanvasCoversTheScreenAtOnce) {
    GameObject* go = GameObject::Create("Second");
    go->AddComponent<Canvas>();
    const Rect r = RT(go)->rect();
    EXPECT_EQ(r.size(), (Vector2{400, 300}));
    EXPECT_EQ(RT(go)->position(), (Vector3{200, 150, 0}));
}

TEST_F(RectTransformMath, CanvasScalerMatchesWidthOrHeight) {
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    struct Case {
        int w, h;
        float match, scale;
    };
    const Case cases[] = {
        {400, 300, 0, 0.5f}, {400, 600, 0, 0.5f}, {400, 600, 1, 1.f},
        {1600, 300, 0.5f, 1.f},  // twice as wide, half as tall: the log blend gives 1
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
        // The canvas covers the screen in canvas units.
        const Rect r = RT(canvasObject)->rect();
        EXPECT_NEAR(r.width * c.scale, c.w, 1e-2);
        EXPECT_NEAR(r.height * c.scale, c.h, 1e-2);
    }
}

}  // namespace
}  // namespace engine::test
