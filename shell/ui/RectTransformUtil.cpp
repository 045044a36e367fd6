/*
 * Changes one coordinate of a rectangle's anchored position or size delta. The public functions
 * only choose property, axis and write mode; Assign reads the whole vector, alters one component
 * and writes the vector back, so the other coordinate keeps its value.
 */
#include "shell/ui/RectTransformUtil.h"

#include "engine/core/Math.h"

namespace vorn {
namespace {

using engine::RectTransform;
using engine::Vector2;

enum class Write { IfDifferent, Add, Always };

template <Vector2 (RectTransform::*Get)() const, void (RectTransform::*Put)(Vector2)>
void Assign(RectTransform* rt, bool yAxis, float value, Write how) {
    if (!rt) return;
    Vector2 v = (rt->*Get)();
    // This refers into the local copy, so nothing reaches the rectangle before Put, and the early
    // return for a nearly equal value skips the setter altogether.
    float& c = yAxis ? v.y : v.x;
    if (how == Write::Add) c += value;
    else if (how == Write::IfDifferent && engine::Mathf::Approximately(c, value)) return;
    else c = value;
    (rt->*Put)(v);
}

constexpr auto Anchored = &Assign<&RectTransform::anchoredPosition, &RectTransform::anchoredPosition>;
constexpr auto Size = &Assign<&RectTransform::sizeDelta, &RectTransform::sizeDelta>;

}  // namespace

void RectTransformUtil::SetX(RectTransform* rt, float x) { Anchored(rt, false, x, Write::IfDifferent); }
void RectTransformUtil::SetY(RectTransform* rt, float y) { Anchored(rt, true, y, Write::IfDifferent); }
void RectTransformUtil::MoveX(RectTransform* rt, float dx) { Anchored(rt, false, dx, Write::Add); }
void RectTransformUtil::MoveY(RectTransform* rt, float dy) { Anchored(rt, true, dy, Write::Add); }
void RectTransformUtil::SizeX(RectTransform* rt, float width) { Size(rt, false, width, Write::Always); }
void RectTransformUtil::SizeY(RectTransform* rt, float height) { Size(rt, true, height, Write::Always); }

}  // namespace vorn
