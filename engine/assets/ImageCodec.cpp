/*
 * Converts between compressed PNG or JPEG bytes and tightly packed RGBA8 pixels. Decode picks a
 * decoder by signature; both decoders read the header first, check the size, and only then
 * allocate pixels and decompress. PNG goes through libpng's png_image calls, which report failure
 * by return value. JPEG goes through small setjmp helpers that must run in order on one cinfo and
 * one JpegError: header, start, rows, with a destroy on each path out. Library failures come back
 * as an Error carrying the library's message.
 */
#include "engine/assets/ImageCodec.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {
namespace {

// Both limits apply: 8192 x 2048 is exactly 16,777,216 pixels and passes, while 8192 x 4096 fits
// each dimension but is refused. The 64-bit arguments keep w * h from overflowing for sizes within
// the dimension limit.
bool SizeAllowed(std::uint64_t w, std::uint64_t h) {
    return w > 0 && h > 0 && w <= ImageCodec::kMaxDimension && h <= ImageCodec::kMaxDimension &&
           w * h <= ImageCodec::kMaxPixels;
}

// mgr must stay the first member: libjpeg hands back only cinfo->err, a pointer to mgr, and the
// callbacks cast it to JpegError to reach jump and message.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error exit, which would end the process. libjpeg requires that this
// handler never return, and the text is formatted before the jump because the caller reports it
// afterwards.
void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Takes the place of the default that prints to stderr. Nothing here stops the decode, so damage
// that libjpeg only warns about can still yield an image.
void JpegQuiet(j_common_ptr, int) {}

// Errors jump back with their message; warnings are dropped.
jpeg_error_mgr* QuietJpegErrors(JpegError& jerr) {
    jerr.message[0] = '\0';
    jpeg_error_mgr* mgr = jpeg_std_error(&jerr.mgr);
    // jpeg_std_error fills in all the handlers, so these two replacements must come after it.
    mgr->error_exit = JpegErrorExit;
    mgr->emit_message = JpegQuiet;
    return mgr;
}

// A progressive JPEG can carry thousands of tiny scans that take minutes to decode; real images have few.
constexpr int kMaxJpegScans = 256;

// libjpeg calls this now and then while it works; the callback has no return value, so a jump is
// how it stops the decode. Scan 256 is still accepted and scan 257 ends it.
void JpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxJpegScans) {
            auto* err = reinterpret_cast<JpegError*>(cinfo->err);
            std::snprintf(err->message, sizeof err->message, "too many scans");
            std::longjmp(err->jump, 1);
        }
    }
}

// libjpeg reports errors by longjmp to the setjmp below. The frames that call setjmp hold no C++ objects:
// a jump would skip their destructors, and the WebAssembly build (native wasm exceptions with emscripten's
// setjmp) cannot mix setjmp and exception cleanups in one function. Each returns false after a jump.
[[gnu::noinline]] bool JpegReadHeader(jpeg_decompress_struct* cinfo, JpegError* jerr, jpeg_progress_mgr* progress,
                                      const std::uint8_t* data, std::size_t size) {
    // Each helper sets its own jump target, because a jump into a function that has already
    // returned is undefined.
    if (setjmp(jerr->jump)) return false;
    jpeg_create_decompress(cinfo);
    // jpeg_create_decompress clears most of cinfo, so the progress monitor is attached only after
    // it.
    progress->progress_monitor = JpegProgress;
    cinfo->progress = progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// Needs a header already read and the output colour space chosen. For a progressive file libjpeg
// reads the scans in here, so the scan limit can take effect during this call.
[[gnu::noinline]] bool JpegStartDecompress(jpeg_decompress_struct* cinfo, JpegError* jerr) {
    if (setjmp(jerr->jump)) return false;
    jpeg_start_decompress(cinfo);
    return true;
}

// Decodes the rows straight into `pixels` (output_height rows of `stride` bytes); rows a source that gives
// no more leaves out are zeroed.
[[gnu::noinline]] bool JpegReadRows(jpeg_decompress_struct* cinfo, JpegError* jerr, std::uint8_t* pixels,
                                    std::size_t stride) {
    if (setjmp(jerr->jump)) return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        // One row per call, placed by the index libjpeg has reached: an image 100 pixels wide has
        // a stride of 400, so row 3 starts at byte 1200.
        JSAMPROW row = pixels + stride * cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
    }
    const std::size_t given = stride * cinfo->output_scanline;
    std::memset(pixels + given, 0, stride * cinfo->output_height - given);
    jpeg_finish_decompress(cinfo);
    return true;
}

// libjpeg allocates the output into *buffer (the caller frees it, after a failure too).
[[gnu::noinline]] bool JpegCompress(jpeg_compress_struct* cinfo, JpegError* jerr, const std::uint8_t* rgba, int width,
                                    int height, int quality, unsigned char** buffer, unsigned long* size) {
    if (setjmp(jerr->jump)) return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    // The input must be described before jpeg_set_defaults, which picks the colour space of the
    // file from in_color_space. JCS_EXT_RGBA makes libjpeg skip every fourth byte.
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(cinfo);
    // Quality outside the range is clamped, not refused: 0 becomes 1 and 150 becomes 100. TRUE
    // keeps the quantisation tables within baseline limits.
    jpeg_set_quality(cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    while (cinfo->next_scanline < cinfo->image_height) {
        // libjpeg takes rows as non-const pointers but only reads them.
        JSAMPROW row = const_cast<std::uint8_t*>(rgba + stride * cinfo->next_scanline);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

ImageCodec::Format ImageCodec::Detect(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first, so input shorter than a signature is Unknown and is not read
    // past its end.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return Format::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

Result<DecodedImage> ImageCodec::Decode(std::span<const std::uint8_t> bytes) {
    switch (Detect(bytes)) {
        case Format::Png: return DecodePng(bytes);
        case Format::Jpeg: return DecodeJpeg(bytes);
        case Format::Unknown: break;
    }
    return Fail("not a PNG or JPEG image");
}

Result<DecodedImage> ImageCodec::DecodePng(std::span<const std::uint8_t> bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads the header and fills in width and height without decoding pixels. On failure libpng
    // releases its own state, hence no png_image_free here.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return Fail(std::string("bad PNG: ") + image.message);
    }
    if (!SizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return Fail("PNG too large");
    }
    // Set after the header read, which stores the file's own format here, and before
    // PNG_IMAGE_SIZE, which depends on it. libpng then converts palette, grey and 16-bit images to
    // 8-bit RGBA; 100 x 50 pixels take 20,000 bytes.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top first. No background colour is passed
    // because the output keeps its alpha.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        Error failed = Fail(std::string("bad PNG: ") + image.message);
        png_image_free(&image);
        return failed;
    }
    png_image_free(&image);
    return out;
}

Result<DecodedImage> ImageCodec::DecodeJpeg(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    jpeg_progress_mgr progress;
    // Zeroed so that jpeg_destroy_decompress, called by failed(), finds nothing to free when
    // creating the decompressor is itself what failed.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = QuietJpegErrors(jerr);
    const auto failed = [&] {
        jpeg_destroy_decompress(&cinfo);
        return Fail(std::string("bad JPEG: ") + jerr.message);
    };
    if (!JpegReadHeader(&cinfo, &jerr, &progress, bytes.data(), bytes.size())) return failed();
    // Checked before JpegStartDecompress, which allocates libjpeg's working buffers.
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return Fail("JPEG too large");
    }
    // libjpeg has no conversion from CMYK or YCCK to RGBA, so these files are refused here with a
    // clear message.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&cinfo);
        return Fail("CMYK JPEG is not supported");
    }
    // Goes between the header read, which sets a default output space, and the start, which fixes
    // it. The alpha bytes come out as 255.
    cinfo.out_color_space = JCS_EXT_RGBA;
    if (!JpegStartDecompress(&cinfo, &jerr)) return failed();
    DecodedImage out;
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    const std::size_t stride = static_cast<std::size_t>(out.width) * 4;
    // Decoded into a buffer that is not zero-filled first (the size-optimised WebAssembly build fills a
    // vector a byte at a time), then copied in whole.
    const std::size_t bytesTotal = stride * static_cast<std::size_t>(out.height);
    const std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[bytesTotal]);
    if (!JpegReadRows(&cinfo, &jerr, pixels.get(), stride)) return failed();
    jpeg_destroy_decompress(&cinfo);
    out.rgba.assign(pixels.get(), pixels.get() + bytesTotal);
    return out;
}

Result<std::vector<std::uint8_t>> ImageCodec::EncodePng(int width, int height,
                                                        std::span<const std::uint8_t> rgba) {
    // The buffer must fit exactly: 2 x 3 pixels need 24 bytes. Casting width first makes the
    // product size_t rather than int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return Fail("pixel buffer does not match the size");
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // This first pass compresses only to learn the size; the second writes into a buffer of that
    // size and sets size to the bytes really written.
    if (!png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr)) {
        return Fail(std::string("PNG encoding failed: ") + image.message);
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        return Fail(std::string("PNG encoding failed: ") + image.message);
    }
    out.resize(size);
    return out;
}

Result<std::vector<std::uint8_t>> ImageCodec::EncodeJpeg(int width, int height, std::span<const std::uint8_t> rgba,
                                                         int quality) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return Fail("pixel buffer does not match the size");
    }
    jpeg_compress_struct cinfo;
    JpegError jerr;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = QuietJpegErrors(jerr);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool encoded = JpegCompress(&cinfo, &jerr, rgba.data(), width, height, quality, &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    // libjpeg takes this buffer from malloc, so it is released with free, after the returned
    // vector has its copy.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!encoded) return Fail(std::string("JPEG encoding failed: ") + jerr.message);
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

}  // namespace engine
