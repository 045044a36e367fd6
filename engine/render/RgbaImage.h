#pragma once
// An 8-bit RGBA picture, rows top first, straight (not premultiplied) alpha; read from and written to PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine::render {

class RgbaImage {
public:
    RgbaImage() = default;
    RgbaImage(int width, int height, Color32 fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    Color32 At(int x, int y) const;
    void Set(int x, int y, Color32 c);
    void Fill(Color32 c);

    // Fails when the file cannot be written or read.
    Status WritePng(const std::string& path) const;
    static Result<RgbaImage> ReadPng(const std::string& path);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine::render
