/*
 * Works out whether a renderer is visible and replaces its first material.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"

namespace engine {

bool Renderer::isVisible() const { return enabled_ && alive() && gameObject()->activeInHierarchy(); }

// Further materials in the list stay as they are.
void Renderer::sharedMaterial(std::shared_ptr<Material> value) {
    if (materials_.empty()) materials_.push_back(std::move(value));
    else materials_.front() = std::move(value);
}

}  // namespace engine
