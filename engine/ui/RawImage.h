/*
 * Declares a graphic that shares ownership of its texture and marks its vertices dirty when the
 * texture or the shown part changes.
 */
#pragma once
// Draws a texture (the part named by uvRect) over the rectangle.
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

class RawImage : public Graphic {
public:
    std::string typeName() const override { return "RawImage"; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    void texture(std::shared_ptr<Texture2D> t);
    Rect uvRect() const { return uvRect_; }
    void uvRect(Rect r) { uvRect_ = r; SetVerticesDirty(); }
    void SetNativeSize();
    TextureSampler mainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture2D> texture_;
    // In normalised texture coordinates, so this default shows the whole texture at any size.
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
