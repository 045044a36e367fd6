/*
 * Implements the rotation and colour conversions that are too long for the header. Euler builds a
 * quaternion from three single-axis turns, and eulerAngles takes it apart in the same order, so
 * the two must change together.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = q v q^-1, expanded.
    const Vector3 u{x, y, z};
    // This shortcut replaces two quaternion products with two cross products, and holds only for a
    // unit quaternion.
    const Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Z first, then X, then Y (each about the fixed world axes): q = qy * qx * qz.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler() above for the Y*X*Z order.
    const float sinX = std::clamp(2.f * (w * x - y * z), -1.f, 1.f);
    float ex, ey, ez;
    // At a pitch of about 90 degrees up or down, Y and Z turn about the same line and cannot be
    // told apart, so Z is set to 0 and Y takes the whole turn.
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::copysign(90.f, sinX);
        ey = std::atan2(2.f * (w * y - x * z), 1.f - 2.f * (y * y + z * z)) * Mathf::Rad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    auto wrap = [](float a) {
        a = std::fmod(a, 360.f);
        if (a < 0) a += 360.f;
        // Rounding noise such as -0.0001 would become 359.9999; it is reported as 0 instead.
        if (a >= 359.9995f) a = 0;
        return a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Color32 Color32::From(const Color& c) {
    // Clamping comes first so the cast cannot wrap; 0.5 gives 127.5, which rounds to 128.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace engine
