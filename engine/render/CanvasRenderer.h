#pragma once
// Draws canvases: graphics of a canvas in hierarchy order, each graphic's mesh with its texture, colour and tint;
// graphics whose material uses the gray UI shader ("ui-gray") are drawn in gray; with the underline shader
// ("ui-underline") triangles whose texture coordinate is negative are drawn in plain colour.
#include <string>
#include <vector>

#include "engine/render/RgbaImage.h"

namespace engine {
class Canvas;
}

namespace engine::render {

// The canvases the screen shows (enabled, not in world space), lowest sorting order first; for equal orders
// a canvas before the canvases nested in it.
std::vector<Canvas*> ScreenCanvases();
// Draws one canvas over what the picture already holds.
void DrawCanvas(Canvas& canvas, RgbaImage& target);

}  // namespace engine::render
