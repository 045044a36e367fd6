#pragma once
// Draws coloured, textured triangles into an RgbaImage with source-over blending. Coordinates are pixels
// with y up from the bottom edge of the picture (the screen's convention); pixel centres are sampled and
// shared edges follow the top-left rule, so the two triangles of a quad never cover a pixel twice.
#include <cstdint>

#include "engine/assets/TextureSampler.h"
#include "engine/core/Math.h"
#include "engine/render/RgbaImage.h"
#include "engine/text/UIVertex.h"

namespace engine::render {

// A rectangle of the picture outside which nothing is drawn (pixels, y up); width 0 means no clip.
struct ClipRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Rasterizer {
public:
    explicit Rasterizer(RgbaImage& target) : target_(target) {}
    void Clip(ClipRect clip) { clip_ = clip; }
    // With `gray` the result is turned to its luminance (the gray UI shader).
    void DrawTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c, const TextureSampler& texture,
                      Color tint = Color::white(), bool gray = false);
    // Vertices in groups of three.
    void DrawTriangles(const UIVertex* verts, std::size_t count, const TextureSampler& texture,
                       Color tint = Color::white(), bool gray = false);

private:
    void Blend(int x, int y, Color src);
    RgbaImage& target_;
    ClipRect clip_;
};

}  // namespace engine::render
