#pragma once
// The picture of the screen: the background colour, then the canvases and the scene's particle renderers
// in one order (sorting order, then render queue: canvases draw at the transparent queue 3000, a renderer
// at its material's queue), framed by the cameras' render hooks: every enabled camera's pre-render calls
// (by depth), the picture, its image filters in the same order, then the post-render calls. When a render
// texture is active the picture is copied into it too.
#include "engine/render/RgbaImage.h"

namespace engine::render {

RgbaImage RenderScreen(Color32 background = {0, 0, 0, 255});

}  // namespace engine::render
