#pragma once
// Draws a sprite (or plain colour without one) stretched over the rectangle.
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    std::string typeName() const override { return "Image"; }
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<Sprite> s);
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool v) { preserveAspect_ = v; SetVerticesDirty(); }
    // The rectangle takes the sprite's size in pixels (scaled by the sprite's pixels per unit against 100).
    void SetNativeSize();
    TextureSampler mainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Sprite> sprite_;
    bool preserveAspect_ = false;
};

}  // namespace engine
