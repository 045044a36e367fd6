#pragma once
// A collider shaped by a mesh (the map tools pick grid cells with it). No physics queries use it yet.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCollider final : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void sharedMesh(std::shared_ptr<Mesh> value) { mesh_ = std::move(value); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
