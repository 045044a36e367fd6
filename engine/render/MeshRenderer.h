#pragma once
// Draws its object's MeshFilter mesh with a list of materials (one per sub-mesh).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Material;

class MeshRenderer final : public Component {
public:
    bool enabled() const { return enabled_; }
    void enabled(bool value) { enabled_ = value; }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void sharedMaterials(std::vector<std::shared_ptr<Material>> value) { materials_ = std::move(value); }

    // Baked light: which light map (-1 none) and the scale (x, y) and offset (z, w) of its coordinates.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};

private:
    bool enabled_ = true;
    std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace engine
