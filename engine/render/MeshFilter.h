#pragma once
// Holds the mesh its object shows (drawn by the object's MeshRenderer).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void sharedMesh(std::shared_ptr<Mesh> value) { mesh_ = std::move(value); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
