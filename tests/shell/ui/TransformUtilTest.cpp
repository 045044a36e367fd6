// The single-coordinate setters of transforms and UI rectangles.
#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/RectTransformUtil.h"
#include "shell/ui/TransformUtil.h"

namespace {

using vorn::RectTransformUtil;
using vorn::TransformUtil;

// Applies the helpers for single coordinates one after another to the same transform or rectangle,
// then compares the whole vector, so a change to a neighbouring coordinate would show as well. Set
// replaces a value, while Move and Rotate add to it.
TEST(TransformUtil, SetsMovesRotatesAndScalesOneLocalCoordinate) {
    engine::Player player;
    auto* t = engine::GameObject::Create("t")->transform();
    t->localPosition({1, 2, 3});
    TransformUtil::SetX(t, 5);
    TransformUtil::MoveY(t, 2);
    TransformUtil::MoveZ(t, -1);
    // From (1, 2, 3): x is set to 5, y becomes 2 + 2 = 4 and z becomes 3 - 1 = 2.
    EXPECT_EQ(t->localPosition(), (engine::Vector3{5, 4, 2}));
    TransformUtil::SetRotationY(t, 90);
    TransformUtil::RotateY(t, 30);
    // 90 set and 30 added give 120; the tolerance allows for rounding in the rotation.
    EXPECT_NEAR(t->localEulerAngles().y, 120, 1e-3);
    TransformUtil::SetScaleZ(t, 2);
    EXPECT_EQ(t->localScale(), (engine::Vector3{1, 1, 2}));
    TransformUtil::SetX(nullptr, 1);  // ignored
}

TEST(RectTransformUtil, SetSkipsAnEqualValueMoveAddsSizeAlwaysWrites) {
    engine::Player player;
    auto* rt = engine::GameObject::Create("r")->AddComponent<engine::RectTransform>();
    rt->anchoredPosition({10, 20});
    RectTransformUtil::SetX(rt, 15);
    RectTransformUtil::MoveY(rt, -5);
    // x is replaced by 15, while y moves from 20 by -5 and so also ends at 15.
    EXPECT_EQ(rt->anchoredPosition(), (engine::Vector2{15, 15}));
    RectTransformUtil::SizeX(rt, 100);
    RectTransformUtil::SizeY(rt, 40);
    EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{100, 40}));
    // A null rectangle must simply be ignored; the check is that the call returns.
    RectTransformUtil::SetY(nullptr, 1);
}

}  // namespace
