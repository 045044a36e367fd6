#pragma once
// Shows a sprite in the scene (not on a canvas), tinted by a colour.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/core/Math.h"

namespace engine {

class Sprite;

class SpriteRenderer final : public Renderer {
public:
    std::string typeName() const override { return "SpriteRenderer"; }
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<Sprite> value) { sprite_ = std::move(value); }
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_{1, 1, 1, 1};
};

}  // namespace engine
