#pragma once
// Clips the graphics below it to its rectangle: they are drawn only inside it and are hit by raycasts
// only inside it. Mask does the same with the rectangle of its object (the shape of its graphic is not
// used) and can hide its own graphic.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;

class RectMask2D : public Behaviour {
public:
    std::string typeName() const override { return "RectMask2D"; }
    // The clipping rectangle in screen pixels (UI world space), axis-aligned.
    Rect screenRect() const;

    // The intersection of every enabled mask above the graphic (not its own object for RectMask2D); false
    // when no mask applies.
    static bool ClipRectFor(const Graphic& graphic, Rect& clip);
};

class Mask : public RectMask2D {
public:
    std::string typeName() const override { return "Mask"; }
    bool showMaskGraphic = true;
};

}  // namespace engine
