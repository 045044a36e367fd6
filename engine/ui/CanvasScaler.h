#pragma once
// Chooses the scale factor of its root canvas: constant, or from the screen size against a reference
// resolution, matching width, height or a blend of the two (on a log scale), or expanding / shrinking.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    std::string typeName() const override { return "CanvasScaler"; }

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0: width, 1: height
    float referencePixelsPerUnit = 100;

    // The factor for a screen of this size.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
    // Applies the factor to the canvas on the same object.
    void Handle();

protected:
    void Update() override { Handle(); }
};

}  // namespace engine
