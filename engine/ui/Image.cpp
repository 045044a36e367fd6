/*
 * Builds the single quad that shows a sprite and supplies the pixels to sample for it. Changing
 * the sprite stores it and marks the vertices dirty, and OnPopulateMesh then reads sprite, aspect
 * flag and colour afresh. It applies the same test for a usable texture as mainTexture, so without
 * one the sampler is empty and the quad covers the full rectangle.
 */
#include "engine/ui/Image.h"

#include "engine/assets/Sprite.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/assets/AssetFields.h"
#include "engine/assets/Material.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::sprite(std::shared_ptr<Sprite> s) {
    sprite_ = std::move(s);
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite_) return;
    // A sprite 64 pixels wide at 200 pixels per unit gets 100 / 200 = 0.5 and so a width of 32. A
    // density of zero or less falls back to 1 instead of being divided by.
    const float scale = sprite_->pixelsPerUnit() > 0 ? 100.f / sprite_->pixelsPerUnit() : 1.f;
    const Rect r = sprite_->rect();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta alone is the
    // size.
    rt->anchorMax(rt->anchorMin());
    rt->sizeDelta({r.width * scale, r.height * scale});
    SetVerticesDirty();
}

TextureSampler Image::mainTexture() const {
    const Texture2D* tex = sprite_ ? sprite_->texture() : nullptr;
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return {};
    return {tex->pixels().data(), tex->width(), tex->height(), 4, true};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    const Texture2D* tex = sprite_ ? sprite_->texture() : nullptr;
    if (tex && tex->width() > 0 && tex->height() > 0) {
        // The sprite's rectangle counts rows from the top; texture coordinates from the bottom.
        const Rect s = sprite_->rect();
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        // In a texture 256 high, a sprite with y 0 and height 64 gets v from 1 - 64 / 256 = 0.75
        // up to 1.
        uvMin = {s.x / tw, 1.f - (s.y + s.height) / th};
        uvMax = {(s.x + s.width) / tw, 1.f - s.y / th};
        if (preserveAspect_ && s.width > 0 && s.height > 0 && r.width > 0 && r.height > 0) {
            const float spriteRatio = s.width / s.height, rectRatio = r.width / r.height;
            if (spriteRatio > rectRatio) {
                // A 2:1 sprite in a 100 by 100 rectangle becomes 100 by 50 and moves up by 25,
                // which centres it whatever the pivot is.
                const float h = r.width / spriteRatio;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            } else {
                const float w = r.height * spriteRatio;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            }
        }
    }
    const Color32 c = Color32::From(color());
    const UIVertex quad[4] = {{{r.xMin(), r.yMax(), 0}, c, {uvMin.x, uvMax.y}},
                              {{r.xMax(), r.yMax(), 0}, c, {uvMax.x, uvMax.y}},
                              {{r.xMax(), r.yMin(), 0}, c, {uvMax.x, uvMin.y}},
                              {{r.xMin(), r.yMin(), 0}, c, {uvMin.x, uvMin.y}}};
    vh.AddUIVertexQuad(quad);
}

VORN_COMPONENT(Image, engine::Property("sprite", &Image::sprite, &Image::sprite),
               engine::Property("material", &Image::material, &Image::material),
               engine::Property("color", &Image::color, &Image::color),
               engine::Property("raycastTarget", &Image::raycastTarget, &Image::raycastTarget),
               engine::Property("preserveAspect", &Image::preserveAspect, &Image::preserveAspect))

}  // namespace engine
