#pragma once
// An axis-aligned box given by its centre and half size (extents).
#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;
    constexpr bool operator==(const Bounds&) const = default;
    Vector3 size() const { return extents * 2.f; }
    void size(Vector3 s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

}  // namespace engine
