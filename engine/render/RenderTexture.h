#pragma once
// A picture cameras render into instead of the screen. `active`, when set, is where the screen's picture
// goes as well (a capture tool reads its frames from there).
#include "engine/render/RgbaImage.h"

namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height, int depth = 0) : image(width, height), depth_(depth) {}
    int width() const { return image.width(); }
    int height() const { return image.height(); }
    int depth() const { return depth_; }  // depth-buffer bits, kept for the callers (the renderer has none)

    render::RgbaImage image;

    static RenderTexture* active;

private:
    int depth_;
};

}  // namespace engine
