#pragma once
// A renderer of a mesh deformed by bones (characters). Headless: it holds the mesh, its materials and the
// bounds the renderer covers in world space, which is what the shell fits colliders to.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine {

class Material;

class SkinnedMeshRenderer final : public Component {
public:
    std::string typeName() const override { return "SkinnedMeshRenderer"; }
    bool enabled() const { return enabled_; }
    void enabled(bool value) { enabled_ = value; }
    Mesh* sharedMesh() const { return mesh_.get(); }
    void sharedMesh(std::shared_ptr<Mesh> value) { mesh_ = std::move(value); }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void sharedMaterials(std::vector<std::shared_ptr<Material>> value) { materials_ = std::move(value); }
    const Bounds& bounds() const { return bounds_; }
    void bounds(Bounds value) { bounds_ = value; }

private:
    bool enabled_ = true;
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    Bounds bounds_;
};

}  // namespace engine
