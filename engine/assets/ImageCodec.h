#pragma once
// PNG (libpng) and JPEG (libjpeg) to RGBA8 and back. Images come from outside (CDN, package), so the
// size is checked before any pixel memory is taken.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first, 4 bytes per pixel
};

class ImageCodec {
public:
    // 8192 x 2048 or 4096 x 4096 at most: 64 MiB of pixels, whatever a small compressed file claims.
    static constexpr int kMaxDimension = 8192;
    static constexpr std::uint64_t kMaxPixels = 1ull << 24;

    enum class Format { Unknown, Png, Jpeg };
    static Format Detect(std::span<const std::uint8_t> bytes);

    // PNG or JPEG by their signatures; fails for anything else or a damaged image.
    static Result<DecodedImage> Decode(std::span<const std::uint8_t> bytes);
    static Result<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes);
    static Result<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes);

    static Result<std::vector<std::uint8_t>> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);
    // Baseline JPEG of the colour channels (alpha is dropped), quality 1-100.
    static constexpr int kDefaultJpegQuality = 75;
    static Result<std::vector<std::uint8_t>> EncodeJpeg(int width, int height, std::span<const std::uint8_t> rgba,
                                                        int quality = kDefaultJpegQuality);
};

}  // namespace engine
