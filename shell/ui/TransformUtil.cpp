/*
 * Routes every single-coordinate change through one template, Assign, instantiated for the
 * accessor pairs of position, Euler angles and scale. The public methods only choose the pair, the
 * axis and whether the value replaces or adds. Since the accessors work on whole vectors, a change
 * reads the vector, edits one component and writes it back with the other two as read.
 */
#include "shell/ui/TransformUtil.h"

#include "engine/core/Math.h"

namespace vorn {
namespace {

using engine::Transform;
using engine::Vector3;

// One component (0 x, 1 y, 2 z) of a vector property of the transform, read and written through its
// accessor pair; a null transform is ignored.
template <Vector3 (Transform::*Get)() const, void (Transform::*Put)(Vector3)>
void Assign(Transform* t, int axis, float value, bool add) {
    if (!t) return;
    Vector3 v = (t->*Get)();
    // A reference into the local copy, so the transform stays unchanged until the write at the
    // end. An axis other than 0 or 1 means z.
    float& c = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    if (add) {
        c += value;
    } else {
        // Returning here spares the transform a needless write. Adding has no such check: a step
        // of 0 still writes.
        if (engine::Mathf::Approximately(c, value)) return;
        c = value;
    }
    (t->*Put)(v);
}

// Getter and setter share one name; the template's parameter types pick the right overload for
// each.
constexpr auto Position = &Assign<&Transform::localPosition, &Transform::localPosition>;
constexpr auto Euler = &Assign<&Transform::localEulerAngles, &Transform::localEulerAngles>;
constexpr auto Scale = &Assign<&Transform::localScale, &Transform::localScale>;

}  // namespace

void TransformUtil::SetX(Transform* t, float x) { Position(t, 0, x, false); }
void TransformUtil::SetY(Transform* t, float y) { Position(t, 1, y, false); }
void TransformUtil::SetZ(Transform* t, float z) { Position(t, 2, z, false); }
void TransformUtil::MoveX(Transform* t, float dx) { Position(t, 0, dx, true); }
void TransformUtil::MoveY(Transform* t, float dy) { Position(t, 1, dy, true); }
void TransformUtil::MoveZ(Transform* t, float dz) { Position(t, 2, dz, true); }
void TransformUtil::SetRotationX(Transform* t, float degrees) { Euler(t, 0, degrees, false); }
void TransformUtil::SetRotationY(Transform* t, float degrees) { Euler(t, 1, degrees, false); }
void TransformUtil::SetRotationZ(Transform* t, float degrees) { Euler(t, 2, degrees, false); }
// Adds to one local Euler angle as read back from the transform: 30 turned by 15 is written as 45.
void TransformUtil::RotateX(Transform* t, float degrees) { Euler(t, 0, degrees, true); }
void TransformUtil::RotateY(Transform* t, float degrees) { Euler(t, 1, degrees, true); }
void TransformUtil::SetScaleX(Transform* t, float x) { Scale(t, 0, x, false); }
void TransformUtil::SetScaleY(Transform* t, float y) { Scale(t, 1, y, false); }
void TransformUtil::SetScaleZ(Transform* t, float z) { Scale(t, 2, z, false); }

}  // namespace vorn
