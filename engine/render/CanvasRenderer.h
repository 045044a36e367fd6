#pragma once
// Draws the enabled canvases into a picture the size of the screen: canvases by sorting order (lowest
// first), graphics of a canvas in hierarchy order, each graphic's mesh with its texture, colour and tint;
// graphics whose material uses the gray UI shader ("ui-gray") are drawn in gray; with the underline shader
// ("ui-underline") triangles whose texture coordinate is negative are drawn in plain colour.
#include <string>

#include "engine/render/RgbaImage.h"

namespace engine::render {

// Draws over what the picture already holds.
void DrawCanvases(RgbaImage& target);
// A new picture of the screen: the background colour, then every canvas.
RgbaImage RenderScreen(Color32 background = {0, 0, 0, 255});

}  // namespace engine::render
