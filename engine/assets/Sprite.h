#pragma once
// A rectangle of a texture drawn as one image. `rect` is in texture pixels with y counted from the top
// (the texture's row order); `pivot` is normalised over the rect, (0, 0) bottom-left and (0.5, 0.5) the
// centre, as in the engine the shell was written for; `border` is the nine-slice border in pixels
// (x left, y bottom, z right, w top).
#include <memory>

#include "engine/assets/Asset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Math.h"

namespace engine {

class Sprite final : public Asset {
public:
    static constexpr AssetType kType = AssetType::Sprite;

    Sprite() = default;
    // `rect` is clipped to the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f,
                                          Vector4 border = {});

    AssetType assetType() const override { return kType; }

    // Null once the texture was destroyed.
    Texture2D* texture() const { return texture_ && texture_->alive() ? texture_.get() : nullptr; }
    const std::shared_ptr<Texture2D>& sharedTexture() const { return texture_; }
    void texture(std::shared_ptr<Texture2D> value) { texture_ = std::move(value); }

    const Rect& rect() const { return rect_; }
    void rect(Rect value) { rect_ = value; }
    const Vector2& pivot() const { return pivot_; }
    void pivot(Vector2 value) { pivot_ = value; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void pixelsPerUnit(float value) { pixelsPerUnit_ = value; }
    const Vector4& border() const { return border_; }
    void border(Vector4 value) { border_ = value; }
    // Size in world units: rect size / pixelsPerUnit.
    Vector2 size() const;

protected:
    void ReleaseData() override { texture_.reset(); }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_{};
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.f;
    Vector4 border_{};
};

}  // namespace engine
