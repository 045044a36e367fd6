/*
 * Holds the pixels as one block of width * height * 4 bytes, which the size, the pixel access and
 * the codecs all rely on. Loading and encoding go through ImageCodec; an encoding failure comes
 * back as an empty vector.
 */
#include "engine/assets/Texture2D.h"

#include <algorithm>

#include "engine/assets/ImageCodec.h"

namespace engine {

// A refused size leaves the members at their defaults, an empty 0 x 0 texture.
Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

bool Texture2D::Reinitialize(int width, int height) {
    // Negative sizes are refused first, so the casts below are exact, and the product is formed in
    // 64 bits so that it cannot overflow int.
    if (width < 0 || height < 0 || width > ImageCodec::kMaxDimension || height > ImageCodec::kMaxDimension ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > ImageCodec::kMaxPixels) {
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return true;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color32{0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return Color32{p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Status Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    // Decoding into a separate image keeps the current pixels intact until success is certain.
    auto image = ImageCodec::Decode(bytes);
    if (!image) return Fail(image.error());
    width_ = image->width;
    height_ = image->height;
    pixels_ = std::move(image->rgba);
    return {};
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (width_ == 0 || height_ == 0) return {};
    auto png = ImageCodec::EncodePng(width_, height_, pixels_);
    return png ? std::move(*png) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    if (width_ == 0 || height_ == 0) return {};
    auto jpeg = ImageCodec::EncodeJpeg(width_, height_, pixels_, quality);
    return jpeg ? std::move(*jpeg) : std::vector<std::uint8_t>{};
}

void Texture2D::ReleaseData() {
    width_ = 0;
    height_ = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
}

}  // namespace engine
