// Font files arrive in bundles. A face that FreeType accepts is also asked for metrics and a few glyphs
// (chosen by the input's first bytes) so the rasterising and atlas packing see hostile outlines too.
#include <cstdint>
#include <vector>

#include "engine/text/FontFace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int pixelSize = data[0] * 3 - 100;  // below, inside and above the allowed range
    const char32_t codes[] = {U'A', U' ', static_cast<char32_t>(data[1] | (data[2] << 8)), U'\u4e2d'};
    const auto style = static_cast<engine::FontStyle>(data[3] % 4);
    const auto loaded = engine::FontFace::FromBytes(std::vector<std::uint8_t>(data + 4, data + size));
    if (!loaded) return 0;
    const auto& face = *loaded;
    (void)face->LineMetrics(pixelSize);
    for (const char32_t code : codes) {
        (void)face->HasGlyph(code);
        const auto& glyph = face->Glyph(code, pixelSize, style);
        const auto& atlas = face->atlas();
        if (glyph.width < 0 || glyph.height < 0 || glyph.atlasX + glyph.width > atlas.width ||
            glyph.atlasY + glyph.height > atlas.height) {
            __builtin_trap();
        }
    }
    return 0;
}
