/*
 * Works out how many screen pixels one canvas unit covers and hands that number to the Canvas on
 * the same object. ComputeScaleFactor does the arithmetic for a given size, while Handle, run on
 * each Update, feeds it the current screen size. The canvas picks the new factor up in its own
 * LateUpdate, when it resizes its root rectangle.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ConstantPhysicalSize:
            return scaleFactor * Screen::dpi() / 96.f;
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // A zero or negative size would break the divisions and logarithms below, so the canvas stays
    // unscaled.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    const float sx = static_cast<float>(screenWidth) / referenceResolution.x;
    const float sy = static_cast<float>(screenHeight) / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending on a log scale keeps a half match symmetric: twice as wide and half as tall gives 1.
            const float t = std::clamp(matchWidthOrHeight, 0.f, 1.f);
            // A 1600x600 screen against 800x600 has logs 1 and 0: t = 0 gives 2, t = 0.5 gives
            // about 1.41 and t = 1 gives 1.
            const float logW = std::log2(sx), logH = std::log2(sy);
            return std::pow(2.f, logW + (logH - logW) * t);
        }
    }
}

void CanvasScaler::Handle() {
    auto* canvas = GetComponent<Canvas>();
    // A nested canvas keeps its factor.
    if (!canvas || !canvas->isRootCanvas()) return;
    canvas->scaleFactor(ComputeScaleFactor(Screen::width(), Screen::height()));
}

VORN_COMPONENT(CanvasScaler, engine::Field("uiScaleMode", &CanvasScaler::uiScaleMode),
               engine::Field("scaleFactor", &CanvasScaler::scaleFactor),
               engine::Field("referenceResolution", &CanvasScaler::referenceResolution),
               engine::Field("screenMatchMode", &CanvasScaler::screenMatchMode),
               engine::Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight))

}  // namespace engine
