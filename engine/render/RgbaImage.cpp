/*
 * Stores a picture as one byte array, four bytes per pixel, row after row. At and Set check their
 * coordinates, so drawing code may run over the edges. The PNG functions leave the format to
 * ImageCodec and report failures through their result instead of throwing.
 */
#include "engine/render/RgbaImage.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/assets/ImageCodec.h"

namespace engine::render {

// Negative sizes become 0. The pixel count uses the clamped members, which are declared before
// pixels_ and so are initialised first.
RgbaImage::RgbaImage(int width, int height, Color32 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4) {
    Fill(fill);
}

Color32 RgbaImage::At(int x, int y) const {
    // Outside the picture reads as transparent black, and Set ignores such writes.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::Set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void RgbaImage::Fill(Color32 c) {
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        pixels_[i] = c.r, pixels_[i + 1] = c.g, pixels_[i + 2] = c.b, pixels_[i + 3] = c.a;
    }
}

Status RgbaImage::WritePng(const std::string& path) const {
    if (empty()) return Fail("empty picture");
    const auto png = ImageCodec::EncodePng(width_, height_, pixels_);
    if (!png) return Fail(png.error());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // The flush forces buffered bytes out, so this one test catches a failed open, write or flush.
    if (!out.flush()) return Fail("cannot write " + path);
    return {};
}

Result<RgbaImage> RgbaImage::ReadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open " + path);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = ImageCodec::DecodePng(bytes);
    if (!decoded) return Fail(decoded.error());
    RgbaImage out;
    out.width_ = decoded->width;
    out.height_ = decoded->height;
    out.pixels_ = std::move(decoded->rgba);
    return out;
}

}  // namespace engine::render
