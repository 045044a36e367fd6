#pragma once
// A renderer of a mesh deformed by bones (characters). Headless: it holds the mesh, its materials and the
// bounds the renderer covers in world space, which is what the shell fits colliders to.
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    std::string typeName() const override { return "SkinnedMeshRenderer"; }
    Mesh* sharedMesh() const { return mesh_.get(); }
    void sharedMesh(std::shared_ptr<Mesh> value) { mesh_ = std::move(value); }
    const Bounds& bounds() const { return bounds_; }
    void bounds(Bounds value) { bounds_ = value; }

private:
    std::shared_ptr<Mesh> mesh_;
    Bounds bounds_;
};

}  // namespace engine
