#pragma once
// Draws its object's MeshFilter mesh with a list of materials (one per sub-mesh).
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    std::string typeName() const override { return "MeshRenderer"; }
};

}  // namespace engine
