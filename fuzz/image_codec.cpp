// Images come from the CDN and the package. Decoding must refuse damaged or oversized images without
// taking their claimed memory, and what it returns must hold exactly width x height pixels.
#include <cstdint>
#include <span>

#include "engine/assets/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const auto& image : {engine::ImageCodec::Decode(bytes), engine::ImageCodec::DecodePng(bytes),
                              engine::ImageCodec::DecodeJpeg(bytes)}) {
        if (!image) {
            if (image.error().empty()) __builtin_trap();
            continue;
        }
        if (image->width <= 0 || image->height <= 0) __builtin_trap();
        if (static_cast<std::uint64_t>(image->width) * static_cast<std::uint64_t>(image->height) >
            engine::ImageCodec::kMaxPixels) {
            __builtin_trap();
        }
        if (image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) __builtin_trap();
    }
    return 0;
}
