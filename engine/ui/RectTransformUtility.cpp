/*
 * Converts between screen points and the plane of a rectangle. The calls build on each other: the
 * hit test asks for the local point, which is made from the world point where a ray through the
 * screen point meets the plane. When that first step fails, the false is passed up and the output
 * points stay unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    // The ray from the screen point runs along +z; intersect it with the rectangle's plane.
    const Vector3 origin = cam ? cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0})
                               : Vector3{screenPoint.x, screenPoint.y, 0};
    const Vector3 p0 = rect.TransformPoint({0, 0, 0});
    const Vector3 ex = rect.TransformPoint({1, 0, 0}) - p0;
    const Vector3 ey = rect.TransformPoint({0, 1, 0}) - p0;
    const Vector3 normal = Vector3::Cross(ex, ey);
    const float denom = normal.z;  // dot(normal, (0, 0, 1))
    // Edge-on the normal has no z part and the ray has no single meeting point. A rectangle scaled
    // to 0 on x or y also ends here.
    if (std::fabs(denom) < 1e-8f) return false;
    // With normal (0, 0, 1), a plane at z = 5 and an origin at z = 0, t is 5. It may be negative,
    // so a plane behind the origin counts too.
    const float t = Vector3::Dot(normal, p0 - origin) / denom;
    worldPoint = {origin.x, origin.y, origin.z + t};
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    const Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    const Rect r = rect.rect();
    // All edges count as inside, so a point on the border shared by two rectangles hits both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
    const Vector3 s = cam ? cam->WorldToScreenPoint(world) : world;
    return {s.x, s.y};
}

}  // namespace engine
