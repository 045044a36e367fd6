/*
 * Recolours the mesh of a UI text in two passes: the first finds the lowest and highest vertex,
 * the second blends the two colours by where each vertex lies between them.
 */
#include "shell/ui/TextGradient.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace vorn {

namespace {

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, float t) {
    // Rounds to the nearest step: halfway from 0 to 255 is 127.5, stored as 128, where a bare cast
    // would cut it to 127.
    return static_cast<std::uint8_t>(std::lround(engine::Mathf::Lerp(from, to, t)));
}

}  // namespace

void TextGradient::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive() || vh.currentVertCount() == 0) return;
    const auto& verts = vh.vertices();
    float lowest = verts[0].position.y, highest = lowest;
    for (const engine::UIVertex& v : verts) {
        lowest = std::min(lowest, v.position.y);
        highest = std::max(highest, v.position.y);
    }
    const float span = highest - lowest;
    engine::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        const float t = span > 0 ? (v.position.y - lowest) / span : 1.f;  // a flat mesh takes the top colour
        // The former colour is replaced, alpha included, not tinted. With heights from 10 to 30, a
        // vertex at 15 has t 0.25.
        v.color = {Mix(bottomColor.r, topColor.r, t), Mix(bottomColor.g, topColor.g, t),
                   Mix(bottomColor.b, topColor.b, t), Mix(bottomColor.a, topColor.a, t)};
        vh.SetUIVertex(v, i);
    }
}

}  // namespace vorn

VORN_COMPONENT(vorn::TextGradient)
