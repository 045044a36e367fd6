#pragma once
// What every scene renderer shares: on/off, its materials, where it sorts against canvases, its baked light.
// Headless, a renderer counts as visible while it is enabled in an active object: the picture draws every
// such renderer, there is no view frustum to leave.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Material;

class Renderer : public Component {
public:
    bool enabled() const { return enabled_; }
    void enabled(bool value) { enabled_ = value; }
    bool isVisible() const;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void sharedMaterials(std::vector<std::shared_ptr<Material>> value) { materials_ = std::move(value); }
    // The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    void sharedMaterial(std::shared_ptr<Material> value);

    int sortingOrder = 0;
    // Baked light: which light map (-1 none) and the scale (x, y) and offset (z, w) of its coordinates.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};

private:
    bool enabled_ = true;
    std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace engine
