#pragma once
// A TrueType face loaded with FreeType: line metrics and glyph metrics at a pixel size, and the glyph
// coverage bitmaps packed into one alpha atlas per face (the font texture the text meshes refer to).
// Bold and italic are synthesised from the outline (emboldened / slanted), so one face file serves all
// four styles, as the dynamic fonts of the engine the shell was written for do.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class Font;

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// One rasterised glyph. Pixel units; y grows upwards from the baseline.
struct FontGlyph {
    float advance = 0;   // pen advance
    int left = 0;        // bitmap's left edge relative to the pen
    int top = 0;         // bitmap's top edge above the baseline
    int width = 0;       // bitmap size (0 for blank glyphs such as a space)
    int height = 0;
    int atlasX = 0;      // bitmap's place in the atlas (rows top first)
    int atlasY = 0;
    bool missing = false;  // the face has no glyph for the code point (the .notdef box is drawn)
};

struct FontLineMetrics {
    float ascent = 0;      // above the baseline
    float descent = 0;     // below the baseline, positive
    float lineHeight = 0;  // baseline-to-baseline distance of the face
};

// Alpha-only glyph atlas; rows stored top first, one byte of coverage per pixel.
struct FontAtlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
    std::uint8_t At(int x, int y) const {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : alpha[static_cast<std::size_t>(y) * width + x];
    }
};

class FontFace {
public:
    // Pixel sizes are kept within this range; larger requests are drawn at the largest size.
    static constexpr int kMinPixelSize = 1;
    static constexpr int kMaxPixelSize = 512;

    // A face from the bytes of a TrueType/OpenType file (or collection, with faceIndex); fails when
    // FreeType cannot read it.
    static Result<std::shared_ptr<FontFace>> FromBytes(std::vector<std::uint8_t> bytes, int faceIndex = 0);
    static Result<std::shared_ptr<FontFace>> FromShared(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                        int faceIndex = 0);
    // The face of a font asset, made once per font data and shared by every text that uses it; null (and one
    // error in the log) when the bytes are not a font.
    static std::shared_ptr<FontFace> Of(const Font& font);
    static Result<std::shared_ptr<FontFace>> FromFile(const std::string& path, int faceIndex = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& familyName() const { return familyName_; }
    bool HasGlyph(char32_t codePoint) const;

    FontLineMetrics LineMetrics(int pixelSize) const;
    // The glyph of a code point at a pixel size and style, rasterised into the atlas on first use. The
    // pointer stays valid for the life of the face.
    const FontGlyph& Glyph(char32_t codePoint, int pixelSize, FontStyle style);

    const FontAtlas& atlas() const { return atlas_; }
    // Changes whenever glyphs already handed out moved in the atlas (it grew or was rebuilt), so meshes made
    // with older texture coordinates must be rebuilt.
    std::uint32_t atlasVersion() const { return atlasVersion_; }

    static int ClampPixelSize(int pixelSize);

private:
    FontFace() = default;
    struct Impl;
    bool Pack(int w, int h, int& x, int& y);
    void Grow();

    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::string familyName_;
    std::map<std::tuple<char32_t, int, int>, std::unique_ptr<FontGlyph>> glyphs_;
    FontAtlas atlas_;
    std::uint32_t atlasVersion_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace engine
