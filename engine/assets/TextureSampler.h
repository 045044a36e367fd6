#pragma once
// A texture to sample: RGBA8 or alpha-only, rows top first; texture coordinates have their origin at the
// bottom-left. An empty sampler reads as opaque white. Graphics hand one to the renderer for their texture.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct TextureSampler {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int channels = 4;  // 4: RGBA, 1: alpha (colour white)
    bool bilinear = true;
    Color Sample(Vector2 uv) const;
};

}  // namespace engine
