#pragma once
// Base of the components that refer to a shared mesh (MeshFilter, MeshCollider).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshHolder : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void sharedMesh(std::shared_ptr<Mesh> value) { mesh_ = std::move(value); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
