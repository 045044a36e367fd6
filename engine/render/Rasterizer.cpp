/*
 * Fills triangles pixel by pixel with edge functions. DrawTriangle puts the corners in
 * counter-clockwise order, limits the bounding box to picture and clip, then tests each pixel
 * centre against the three edges. The same edge values, divided by the area, weight the texture
 * coordinates and colours. Blend lays the result over the picture and turns the y-up row into the
 * image's top-first row.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Twice the signed area of triangle a, b, p, positive when p lies left of the line from a to b
// with y up: (0,0), (4,0), (0,3) gives 12.
float Edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// For a counter-clockwise triangle in y-up space: a top edge runs right to left horizontally, a left edge
// runs downwards.
bool TopLeft(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return (dy == 0 && dx < 0) || dy < 0;
}

}  // namespace

void Rasterizer::Blend(int x, int y, Color s) {
    // (x, y) in y-up picture space.
    const int row = target_.height() - 1 - y;
    if (s.a <= 0) return;
    const Color32 d32 = target_.At(x, row);
    const Color d = d32.ToColor();
    const float a = std::clamp(s.a, 0.f, 1.f);
    // Straight-alpha source-over: half-opaque red on opaque blue gives alpha 1 and an even mix,
    // while on a fully transparent pixel it gives alpha 0.5 and pure red. Dividing by outA undoes
    // the weighting.
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    auto ch = [&](float sc, float dc) { return (sc * a + dc * d.a * (1 - a)) / outA; };
    target_.Set(x, row, Color32::From({ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), outA}));
}

void Rasterizer::DrawTriangle(const UIVertex& a0, const UIVertex& b0, const UIVertex& c0,
                              const TextureSampler& texture, Color tint, bool gray) {
    const UIVertex* v[3] = {&a0, &b0, &c0};
    float area = Edge(v[0]->position.x, v[0]->position.y, v[1]->position.x, v[1]->position.y, v[2]->position.x,
                      v[2]->position.y);
    // Zero area would divide by zero below, and infinite or NaN corners cannot be converted to
    // pixel bounds.
    if (area == 0 || !std::isfinite(area)) return;
    // Swapping two corners reverses the winding, so mirrored triangles are drawn too and inside
    // points have non-negative edge values.
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    const float x[3] = {v[0]->position.x, v[1]->position.x, v[2]->position.x};
    const float y[3] = {v[0]->position.y, v[1]->position.y, v[2]->position.y};
    int minX = static_cast<int>(std::floor(std::min({x[0], x[1], x[2]})));
    int maxX = static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]})));
    int minY = static_cast<int>(std::floor(std::min({y[0], y[1], y[2]})));
    int maxY = static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]})));
    int cx0 = 0, cy0 = 0, cx1 = target_.width(), cy1 = target_.height();
    if (clip_.width > 0 && clip_.height > 0) {
        cx0 = std::max(cx0, clip_.x), cy0 = std::max(cy0, clip_.y);
        cx1 = std::min(cx1, clip_.x + clip_.width), cy1 = std::min(cy1, clip_.y + clip_.height);
    }
    minX = std::max(minX, cx0), minY = std::max(minY, cy0);
    // The upper bounds are inclusive, hence the -1; a triangle wholly outside leaves min above max
    // and the loops do not run.
    maxX = std::min(maxX, cx1 - 1), maxY = std::min(maxY, cy1 - 1);
    // Edge i lies opposite corner i, which is why w0 to w2 can serve as the weights of corners 0
    // to 2.
    const bool tl0 = TopLeft(x[1], y[1], x[2], y[2]);
    const bool tl1 = TopLeft(x[2], y[2], x[0], y[0]);
    const bool tl2 = TopLeft(x[0], y[0], x[1], y[1]);
    Color col[3];
    for (int i = 0; i < 3; ++i) col[i] = v[i]->color.ToColor() * tint;
    for (int py = minY; py <= maxY; ++py) {
        const float sy = static_cast<float>(py) + 0.5f;
        for (int px = minX; px <= maxX; ++px) {
            const float sx = static_cast<float>(px) + 0.5f;
            const float w0 = Edge(x[1], y[1], x[2], y[2], sx, sy);
            const float w1 = Edge(x[2], y[2], x[0], y[0], sx, sy);
            const float w2 = Edge(x[0], y[0], x[1], y[1], sx, sy);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // A centre exactly on an edge counts for top or left edges alone. Two triangles
            // sharing an edge run along it in opposite directions, so just one of them claims the
            // pixel.
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            // The three weights add up to 1, apart from rounding.
            const float b0 = w0 / area, b1 = w1 / area, b2 = w2 / area;
            const Vector2 uv{v[0]->uv0.x * b0 + v[1]->uv0.x * b1 + v[2]->uv0.x * b2,
                             v[0]->uv0.y * b0 + v[1]->uv0.y * b1 + v[2]->uv0.y * b2};
            const Color vc{col[0].r * b0 + col[1].r * b1 + col[2].r * b2, col[0].g * b0 + col[1].g * b1 + col[2].g * b2,
                           col[0].b * b0 + col[1].b * b1 + col[2].b * b2, col[0].a * b0 + col[1].a * b1 + col[2].a * b2};
            Color out = texture.Sample(uv) * vc;
            if (gray) {
                // Taken after texture, vertex colour and tint: pure red becomes 0.299 in all three
                // channels, and alpha is kept.
                const float l = 0.299f * out.r + 0.587f * out.g + 0.114f * out.b;
                out = {l, l, l, out.a};
            }
            Blend(px, py, out);
        }
    }
}

void Rasterizer::DrawTriangles(const UIVertex* verts, std::size_t count, const TextureSampler& texture, Color tint,
                               bool gray) {
    // One or two vertices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < count; i += 3) DrawTriangle(verts[i], verts[i + 1], verts[i + 2], texture, tint, gray);
}

}  // namespace engine::render
