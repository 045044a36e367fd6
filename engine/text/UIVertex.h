#pragma once
// One vertex of a UI mesh: position in the element's local space, colour, texture coordinate
// (bottom-left origin).
#include "engine/core/Math.h"

namespace engine {

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    bool operator==(const UIVertex&) const = default;
    static UIVertex simpleVert() { return {}; }
};

}  // namespace engine
