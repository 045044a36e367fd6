/*
 * Compares two pictures pixel by pixel and reports the outcome as a GoogleTest assertion result.
 * The golden check loads its expected picture from the source tree and hands both to the same
 * comparison.
 */
#include "support/GoldenPicture.h"

#include <cstdlib>

namespace vorn::test {

testing::AssertionResult SimilarPictures(const engine::render::RgbaImage& a, const engine::render::RgbaImage& b,
                                         int tolerance, int maxOff) {
    if (a.width() != b.width() || a.height() != b.height())
        return testing::AssertionFailure() << "sizes differ: " << a.width() << "x" << a.height() << " vs " << b.width()
                                           << "x" << b.height();
    int off = 0;
    for (std::size_t i = 0; i < a.pixels().size(); i += 4) {
        // A pixel counts once however many of its four channels differ. With a tolerance of 8, a
        // difference of 8 passes and 9 counts.
        bool differs = false;
        for (int k = 0; k < 4; ++k) differs |= std::abs(a.pixels()[i + k] - b.pixels()[i + k]) > tolerance;
        off += differs;
    }
    if (off > maxOff) return testing::AssertionFailure() << off << " pixels differ";
    return testing::AssertionSuccess();
}

testing::AssertionResult MatchesGolden(const engine::render::RgbaImage& picture, const std::string& relativePath,
                                       int tolerance, int maxOff) {
    const std::string path = std::string(VORN_SOURCE_DIR) + "/" + relativePath;
    // Any value of the variable triggers the write, even "0". The new file is then read back and
    // compared like any other.
    if (std::getenv("VORN_UPDATE_GOLDEN") && !picture.WritePng(path))
        return testing::AssertionFailure() << "cannot write " << path;
    const auto expected = engine::render::RgbaImage::ReadPng(path);
    if (!expected) return testing::AssertionFailure() << relativePath << ": " << expected.error();
    return SimilarPictures(picture, *expected, tolerance, maxOff) << " (" << relativePath << ")";
}

}  // namespace vorn::test
