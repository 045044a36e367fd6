/*
 * Builds sprites whose rectangle lies inside their texture, and converts their pixel size to world
 * units.
 */
#include "engine/assets/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    auto sprite = std::make_shared<Sprite>();
    if (texture) {
        const float w = static_cast<float>(texture->width());
        const float h = static_cast<float>(texture->height());
        // Each far edge is clamped between the near edge and the texture size, so width and height
        // cannot go negative: on a 100 pixel wide texture, x 90 with width 20 becomes x 90, width
        // 10.
        const float x0 = std::clamp(rect.x, 0.f, w), y0 = std::clamp(rect.y, 0.f, h);
        const float x1 = std::clamp(rect.x + rect.width, x0, w), y1 = std::clamp(rect.y + rect.height, y0, h);
        rect = Rect{x0, y0, x1 - x0, y1 - y0};
        sprite->name(texture->name());
    }
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    sprite->border_ = border;
    return sprite;
}

Vector2 Sprite::size() const {
    // Checked again because the pixelsPerUnit setter stores zero or negative values as given.
    const float ppu = pixelsPerUnit_ > 0 ? pixelsPerUnit_ : 100.f;
    return {rect_.width / ppu, rect_.height / ppu};
}

}  // namespace engine
