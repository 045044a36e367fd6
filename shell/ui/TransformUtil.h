#pragma once
// Single coordinates of a transform's local position, Euler angles and scale. The Set forms leave the
// transform alone when the value is already (approximately) there; the Move and Rotate forms add.
#include "engine/core/Transform.h"

namespace vorn {

class TransformUtil {
public:
    static void SetX(engine::Transform* t, float x);
    static void SetY(engine::Transform* t, float y);
    static void SetZ(engine::Transform* t, float z);
    static void MoveX(engine::Transform* t, float dx);
    static void MoveY(engine::Transform* t, float dy);
    static void MoveZ(engine::Transform* t, float dz);
    static void SetRotationX(engine::Transform* t, float degrees);
    static void SetRotationY(engine::Transform* t, float degrees);
    static void SetRotationZ(engine::Transform* t, float degrees);
    static void RotateX(engine::Transform* t, float degrees);
    static void RotateY(engine::Transform* t, float degrees);
    static void SetScaleX(engine::Transform* t, float x);
    static void SetScaleY(engine::Transform* t, float y);
    static void SetScaleZ(engine::Transform* t, float z);
};

}  // namespace vorn
