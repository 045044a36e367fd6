/*
 * Builds one quad over the rectangle that shows the uvRect part of a texture. The native size and
 * the sampler both need a texture that is still alive, while the mesh is made from uvRect and
 * colour without looking at the texture.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/Texture2D.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/assets/AssetFields.h"
#include "engine/assets/Material.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::texture(std::shared_ptr<Texture2D> t) {
    texture_ = std::move(t);
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    auto* rt = rectTransform();
    // A held pointer can refer to a texture that is no longer alive, so both tests come before its
    // size is read.
    if (!rt || !texture_ || !texture_->alive()) return;
    rt->anchorMax(rt->anchorMin());
    // Only the shown part counts: a 200 by 100 texture with a uvRect 0.5 wide and 1 high gives 100
    // by 100.
    rt->sizeDelta({texture_->width() * uvRect_.width, texture_->height() * uvRect_.height});
    SetVerticesDirty();
}

TextureSampler RawImage::mainTexture() const {
    if (!texture_ || !texture_->alive() || texture_->width() <= 0 || texture_->height() <= 0) return {};
    return {texture_->pixels().data(), texture_->width(), texture_->height(), 4, true};
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    // Used unclamped: x 0 with width 2 gives u from 0 to 2.
    const Rect uv = uvRect_;
    const Color32 c = Color32::From(color());
    const UIVertex quad[4] = {{{r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax()}},
                              {{r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax()}},
                              {{r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin()}},
                              {{r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin()}}};
    vh.AddUIVertexQuad(quad);
}

VORN_COMPONENT(RawImage, engine::Property("texture", &RawImage::texture, &RawImage::texture),
               engine::Property("material", &RawImage::material, &RawImage::material),
               engine::Property("color", &RawImage::color, &RawImage::color),
               engine::Property("raycastTarget", &RawImage::raycastTarget, &RawImage::raycastTarget),
               engine::Property("uvRect", &RawImage::uvRect, &RawImage::uvRect))

}  // namespace engine
