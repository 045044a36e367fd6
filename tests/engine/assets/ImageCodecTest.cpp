/*
 * Checks image decoding into Texture2D with pictures made on the spot. PNG data comes from the
 * engine's own encoder and is compared pixel by pixel, while JPEG data is written with libjpeg and
 * compared within a tolerance. The last test damages both kinds and requires a refused image to
 * leave the texture's size and pixels as they were.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture2D.h"
#include "support/ResultAssert.h"

using engine::ImageCodec;
using engine::Texture2D;

namespace {

// Makes RGBA rows from top to bottom in which red follows x, green follows y and alpha falls with
// x, so swapped axes, flipped rows or lost alpha show up. Both sides must be at least 2, because
// the code divides by w - 1 and h - 1. With w = 37, column 18 gets 18 * 255 / 36 = 127 and column
// 36 gets 255.
std::vector<std::uint8_t> Gradient(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 0x40;
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    }
    return px;
}

// A baseline JPEG of one flat colour, written with libjpeg.
std::vector<std::uint8_t> FlatJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // libjpeg's standard handler ends the process on a fatal error, so there is no failure to
    // handle after the calls below.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and keeps the addresses of mem and size, so both
    // variables must outlive the compression.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, which must therefore be set first.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop. The same row is sent each
    // time because the picture has one colour.
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    // mem and size are final only after jpeg_finish_compress. The bytes are copied here because
    // the buffer belongs to the caller and is freed below.
    std::vector<std::uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

TEST(ImageCodecTest, PngRoundTripKeepsEveryPixelAndRowOrder) {
    const auto px = Gradient(37, 11);
    auto png = ImageCodec::EncodePng(37, 11, px);
    ASSERT_TRUE(png);
    EXPECT_EQ(ImageCodec::Detect(*png), ImageCodec::Format::Png);
    Texture2D t;
    ASSERT_OK(t.LoadImage(*png));
    EXPECT_EQ(t.width(), 37);
    EXPECT_EQ(t.height(), 11);
    EXPECT_EQ(t.pixels(), px);
    // Row 0 is the top row: green grows downwards in the gradient.
    EXPECT_EQ(t.GetPixel32(0, 0).g, 0);
    EXPECT_EQ(t.GetPixel32(0, 10).g, 255);
    EXPECT_EQ(t.GetPixel32(99, -5), t.GetPixel32(36, 0)) << "outside reads clamp to the edge";
    EXPECT_EQ(t.EncodeToPNG().empty(), false);
}

TEST(ImageCodecTest, JpegDecodesToOpaqueRgba) {
    const auto jpg = FlatJpeg(24, 16, 200, 40, 90);
    Texture2D t;
    ASSERT_OK(t.LoadImage(jpg));
    EXPECT_EQ(t.width(), 24);
    EXPECT_EQ(t.height(), 16);
    const auto c = t.GetPixel32(12, 8);
    // JPEG is lossy, so the colours may be off by a few steps. Alpha must be exactly 255 because
    // the format carries none.
    EXPECT_NEAR(c.r, 200, 4);
    EXPECT_NEAR(c.g, 40, 4);
    EXPECT_NEAR(c.b, 90, 4);
    EXPECT_EQ(c.a, 255);
}

TEST(ImageCodecTest, DamagedOrOversizedImagesLeaveTheTextureAlone) {
    Texture2D t(2, 2);
    EXPECT_FALSE(t.Reinitialize(8192, 8192)) << "more pixels than a texture may have";
    EXPECT_FALSE(t.Reinitialize(-1, 4));
    EXPECT_EQ(t.width(), 2);
    t.SetPixel32(1, 1, {1, 2, 3, 4});
    auto png = *ImageCodec::EncodePng(37, 11, Gradient(37, 11));
    auto jpg = FlatJpeg(16, 16, 1, 2, 3);

    // A PNG header claiming 100000 x 100000 pixels, with a correct chunk CRC.
    std::vector<std::uint8_t> huge(png.begin(), png.begin() + 33);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // PNG stores integers with the high byte first, so 100000 becomes 00 01 86 A0.
        for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put32(16, 100000);
    put32(20, 100000);
    // The CRC covers the type and data, 17 bytes from position 12, so it has to be computed after
    // both dimensions are written.
    put32(29, static_cast<std::uint32_t>(crc32(0, huge.data() + 12, 17)));

    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {0x89, 'P', 'N', 'G'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2),
        std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + 20),
        huge,
        {'G', 'I', 'F', '8', '9', 'a'},
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        std::string error;
        const auto refused = t.LoadImage(bad[i]);
        EXPECT_FALSE(refused.ok()) << "case " << i;
        error = refused.error();
        EXPECT_FALSE(error.empty()) << "case " << i;
        // Checked after each case, so the first image that disturbs the texture is the one
        // reported.
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.GetPixel32(1, 1), (engine::Color32{1, 2, 3, 4}));
    }
}

}  // namespace
