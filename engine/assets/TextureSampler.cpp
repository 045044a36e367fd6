/*
 * Reads a colour at a texture coordinate, either from the nearest texel or blended from four
 * neighbours, with coordinates beyond the edge repeating the edge texel.
 */
#include "engine/assets/TextureSampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {
namespace {

Color Texel(const TextureSampler& t, int x, int y) {
    x = std::clamp(x, 0, t.width - 1);
    y = std::clamp(y, 0, t.height - 1);
    const std::uint8_t* p = t.data + (static_cast<std::size_t>(y) * t.width + x) * t.channels;
    if (t.channels == 1) return {1, 1, 1, p[0] / 255.f};
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

}  // namespace

Color TextureSampler::Sample(Vector2 uv) const {
    if (!data || width <= 0 || height <= 0) return Color::white();
    // Texel centres at (i + 0.5) / size; v counts from the bottom row.
    const float fx = uv.x * static_cast<float>(width) - 0.5f;
    const float fy = (1.f - uv.y) * static_cast<float>(height) - 0.5f;
    // Adding 0.5 undoes the centre offset: at width 4, uv.x 0.3 gives fx 0.7 and column floor(1.2)
    // = 1.
    if (!bilinear) return Texel(*this, static_cast<int>(std::floor(fx + 0.5f)), static_cast<int>(std::floor(fy + 0.5f)));
    // floor, unlike a plain cast, rounds down below zero: uv.x 0 gives fx -0.5, x0 -1 and tx 0.5,
    // and both columns clamp to 0, so the edge colour comes out unchanged.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const Color c00 = Texel(*this, x0, y0), c10 = Texel(*this, x0 + 1, y0);
    const Color c01 = Texel(*this, x0, y0 + 1), c11 = Texel(*this, x0 + 1, y0 + 1);
    auto mix = [](const Color& a, const Color& b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    return mix(mix(c00, c10, tx), mix(c01, c11, tx), ty);
}

}  // namespace engine
