#pragma once
// An RGBA8 image. Pixel rows are stored top row first (as PNG and JPEG store them); GetPixel32(x, y) counts
// y from the top as well.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

class Texture2D final : public Asset {
public:
    static constexpr AssetType kType = AssetType::Texture2D;

    Texture2D() = default;
    // A texture of the given size, every pixel transparent black.
    Texture2D(int width, int height);

    AssetType assetType() const override { return kType; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    // Outside the image: the nearest edge pixel (clamped), or transparent black for an empty texture.
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    // Resizes and clears; false for a size outside the image limits.
    bool Reinitialize(int width, int height);

    // Replaces size and pixels with the decoded PNG or JPEG; on failure the texture is left as it was.
    Status LoadImage(std::span<const std::uint8_t> bytes);
    // Empty when the texture is empty.
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

protected:
    void ReleaseData() override;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
