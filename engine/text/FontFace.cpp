/*
 * Turns font bytes into glyph metrics and coverage bitmaps, using one process-wide FreeType
 * library. Opening a face checks that it has outlines and allocates a blank atlas; glyphs are then
 * rasterised on first request, placed on shelves in that atlas and cached by code point, clamped
 * size and style. Line metrics and glyph loading share the FreeType face and its current size, so
 * both set the size before they read from it. When the atlas grows, its version number changes so
 * that users of old texture coordinates can rebuild.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/assets/Font.h"
#include "engine/log/Debug.h"

namespace engine {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kGlyphPadding = 1;  // blank pixel between glyphs so bilinear reads never bleed

// One FreeType library for the process; the engine draws text on the main thread only.
FT_Library Library() {
    // The initialiser runs once; if FreeType fails to start, the null stays for the process and
    // FromShared reports it on every call.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

float From26Dot6(FT_Pos v) { return static_cast<float>(v) / 64.f; }

}  // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    int currentSize = 0;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
    // Skips FreeType when the size is already set, and records a new size only after success, so a
    // failed change is tried again.
    bool SetSize(int px) {
        if (currentSize == px) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        currentSize = px;
        return true;
    }
};

int FontFace::ClampPixelSize(int pixelSize) { return std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize); }

Result<std::shared_ptr<FontFace>> FontFace::FromBytes(std::vector<std::uint8_t> bytes, int faceIndex) {
    return FromShared(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), faceIndex);
}

std::shared_ptr<FontFace> FontFace::Of(const Font& font) {
    // Keyed by the shared bytes: the face keeps them alive, and a font whose data was released gets no face.
    static std::map<const void*, std::weak_ptr<FontFace>> faces;
    const auto& data = font.sharedData();
    if (!data || data->empty()) return nullptr;
    auto& slot = faces[data.get()];
    // The map holds weak pointers, so a face dies with its last user; the lock then fails and the
    // slot gets a new face.
    if (auto face = slot.lock()) return face;
    auto face = FromShared(data, 0);
    if (!face) Debug::LogError("font " + font.name() + ": " + face.error());
    slot = face.value_or(nullptr);
    return face.value_or(nullptr);
}

Result<std::shared_ptr<FontFace>> FontFace::FromShared(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                       int faceIndex) {
    FT_Library lib = Library();
    if (!lib) return Fail("FreeType could not be initialised");
    if (!bytes || bytes->empty()) return Fail("empty font data");
    std::shared_ptr<FontFace> face(new FontFace());
    face->bytes_ = std::move(bytes);
    face->impl_ = std::make_unique<Impl>();
    // FreeType reads the face from our buffer for as long as the face lives.
    const FT_Error err = FT_New_Memory_Face(lib, face->bytes_->data(), static_cast<FT_Long>(face->bytes_->size()),
                                            faceIndex, &face->impl_->face);
    if (err != 0 || !face->impl_->face) {
        // Cleared so that the Impl destructor does not hand FreeType a face that never opened.
        face->impl_->face = nullptr;
        return Fail("not a font FreeType can read (error " + std::to_string(err) + ")");
    }
    // Bitmap-only fonts are refused because line metrics divide by the design units and bold and
    // italic reshape outlines.
    if (!FT_IS_SCALABLE(face->impl_->face)) return Fail("font has no scalable outlines");
    FT_Select_Charmap(face->impl_->face, FT_ENCODING_UNICODE);
    face->familyName_ = face->impl_->face->family_name ? face->impl_->face->family_name : "";
    face->atlas_.width = kAtlasWidth;
    face->atlas_.height = kAtlasStartHeight;
    face->atlas_.alpha.assign(static_cast<std::size_t>(kAtlasWidth) * kAtlasStartHeight, 0);
    return face;
}

Result<std::shared_ptr<FontFace>> FontFace::FromFile(const std::string& path, int faceIndex) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), faceIndex);
}

FontFace::~FontFace() = default;

bool FontFace::HasGlyph(char32_t codePoint) const {
    return FT_Get_Char_Index(impl_->face, static_cast<FT_ULong>(codePoint)) != 0;
}

FontLineMetrics FontFace::LineMetrics(int pixelSize) const {
    const int px = ClampPixelSize(pixelSize);
    FontLineMetrics m;
    if (!impl_->SetSize(px)) return m;
    // Scaled from the design units rather than taken from the hinted size metrics, so sizes scale linearly.
    const FT_Face f = impl_->face;
    // For 1000 design units, ascender 800, descender -200 and height 900, 20 px gives a scale of
    // 0.02: ascent 16, descent 4 after the sign flip, and a line height of 18, which is then
    // raised to 20 to hold both.
    const float scale = static_cast<float>(px) / static_cast<float>(f->units_per_EM);
    m.ascent = static_cast<float>(f->ascender) * scale;
    m.descent = -static_cast<float>(f->descender) * scale;
    m.lineHeight = static_cast<float>(f->height) * scale;
    if (m.lineHeight < m.ascent + m.descent) m.lineHeight = m.ascent + m.descent;
    return m;
}

const FontGlyph& FontFace::Glyph(char32_t codePoint, int pixelSize, FontStyle style) {
    const int px = ClampPixelSize(pixelSize);
    const auto key = std::make_tuple(codePoint, px, static_cast<int>(style));
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return *it->second;
    auto glyph = std::make_unique<FontGlyph>();
    FontGlyph& g = *glyph;
    // Cached before loading, so a glyph that fails at a later step stays as a blank entry and is
    // not tried again.
    glyphs_.emplace(key, std::move(glyph));

    FT_Face f = impl_->face;
    if (!impl_->SetSize(px)) return g;
    const FT_UInt index = FT_Get_Char_Index(f, static_cast<FT_ULong>(codePoint));
    g.missing = index == 0;
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = f->glyph;
    float advance = From26Dot6(slot->advance.x);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
        const bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
        // At 32 px the strength is 128, two pixels in 26.6 units; at 8 px the computed 32 is
        // raised to 64, one pixel. The vertical strength is zero, so only the width grows.
        if (bold) {
            // About a sixteenth of the size, as synthetic bold usually is; the pen moves on by the same.
            const FT_Pos strength = std::max<FT_Pos>(64, static_cast<FT_Pos>(px) * 64 / 16);
            FT_Outline_EmboldenXY(&slot->outline, strength, 0);
            advance += From26Dot6(strength);
        }
        if (italic) {
            // Moves x by a fifth of y, so a point 10 pixels above the baseline shifts 2 to the
            // right; the advance is unchanged.
            FT_Matrix shear{0x10000, static_cast<FT_Fixed>(0.2 * 0x10000), 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    // Stored before rendering, so a space, a failed render or a full atlas still moves the pen.
    g.advance = advance;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    int x = 0, y = 0;
    if (!Pack(static_cast<int>(bm.width), static_cast<int>(bm.rows), x, y)) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Debug::LogWarning("font atlas of " + familyName_ + " is full; further glyphs are not drawn");
        }
        return g;
    }
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.atlasX = x;
    g.atlasY = y;
    for (int row = 0; row < g.height; ++row) {
        // Steps by pitch, as bitmap rows may be padded beyond their width. FreeType reuses the
        // slot for the next glyph, hence the copy.
        const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
        std::copy(src, src + g.width,
                  atlas_.alpha.begin() + static_cast<std::ptrdiff_t>(y + row) * atlas_.width + x);
    }
    return g;
}

bool FontFace::Pack(int w, int h, int& x, int& y) {
    const int pw = w + kGlyphPadding, ph = h + kGlyphPadding;
    if (pw > atlas_.width || ph > kAtlasMaxHeight) return false;
    // With shelfX_ at 1000, a glyph 30 pixels wide needs 31 with padding; 1031 exceeds 1024, so a
    // new shelf starts below the tallest glyph of the old one.
    if (shelfX_ + pw > atlas_.width) {  // next shelf
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    while (shelfY_ + ph > atlas_.height) {
        if (atlas_.height >= kAtlasMaxHeight) return false;
        Grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += pw;
    shelfH_ = std::max(shelfH_, ph);
    return true;
}

// Doubles the height, from 256 up to 4096 at most. As the width is fixed, resizing appends zeroed
// rows and the offset y * width + x of existing pixels still holds.
void FontFace::Grow() {
    // Taller only: glyphs keep their pixel places, their normalised texture coordinates change.
    atlas_.height = std::min(atlas_.height * 2, kAtlasMaxHeight);
    atlas_.alpha.resize(static_cast<std::size_t>(atlas_.width) * atlas_.height, 0);
    ++atlasVersion_;
}

}  // namespace engine
