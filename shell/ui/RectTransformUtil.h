#pragma once
// Single coordinates of a UI rectangle: SetX/SetY leave the anchored position alone when it is already
// (approximately) there, MoveX/MoveY add to it, SizeX/SizeY always write the size delta.
#include "engine/ui/RectTransform.h"

namespace vorn {

class RectTransformUtil {
public:
    static void SetX(engine::RectTransform* rt, float x);
    static void SetY(engine::RectTransform* rt, float y);
    static void MoveX(engine::RectTransform* rt, float dx);
    static void MoveY(engine::RectTransform* rt, float dy);
    static void SizeX(engine::RectTransform* rt, float width);
    static void SizeY(engine::RectTransform* rt, float height);
};

}  // namespace vorn
