/*
 * Keeps named properties in maps and answers a read of an unset name with a fallback: 0 for
 * floats, white for colours, null for textures, a zero offset. Copy gives the new material its own
 * maps but shares the shader and the textures.
 */
#include "engine/assets/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Copy() const {
    auto m = std::make_shared<Material>(shader_);
    m->name(name());
    m->renderQueue_ = renderQueue_;
    m->floats_ = floats_;
    m->colors_ = colors_;
    m->textures_ = textures_;
    m->offsets_ = offsets_;
    m->keywords_ = keywords_;
    return m;
}

// A material with neither a queue of its own nor a shader falls back to the geometry queue.
int Material::renderQueue() const {
    if (renderQueue_ != kQueueFromShader) return renderQueue_;
    return shader_ ? shader_->renderQueue() : Shader::kGeometryQueue;
}

bool Material::HasProperty(std::string_view name) const {
    const std::string key(name);
    return floats_.count(key) || colors_.count(key) || textures_.count(key);
}

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(std::string(name));
    return it == floats_.end() ? 0.f : it->second;
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(std::string(name));
    return it == colors_.end() ? Color::white() : it->second;
}

// A texture that was set but is no longer alive reads as null here, while GetSharedTexture still
// returns it.
Texture2D* Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(std::string(name));
    if (it == textures_.end() || !it->second || !it->second->alive()) return nullptr;
    return it->second.get();
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    auto it = offsets_.find(name);
    return it == offsets_.end() ? Vector2{} : it->second;
}

std::shared_ptr<Texture2D> Material::GetSharedTexture(std::string_view name) const {
    auto it = textures_.find(std::string(name));
    return it == textures_.end() ? nullptr : it->second;
}

void Material::ReleaseData() {
    shader_.reset();
    floats_.clear();
    colors_.clear();
    textures_.clear();
    keywords_.clear();
}

}  // namespace engine
