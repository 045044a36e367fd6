#pragma once
// Golden pictures of rendering tests: a rendered picture compared with a PNG under tests/fixtures/ within a
// tolerance. VORN_UPDATE_GOLDEN=1 rewrites the PNG from the picture instead (look at it before committing).
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RgbaImage.h"

namespace vorn::test {

// Every channel within `tolerance`, except at most `maxOff` pixels.
testing::AssertionResult SimilarPictures(const engine::render::RgbaImage& a, const engine::render::RgbaImage& b,
                                         int tolerance, int maxOff);

// Compares with (or, with VORN_UPDATE_GOLDEN set, writes) the PNG at VORN_SOURCE_DIR/`relativePath`.
testing::AssertionResult MatchesGolden(const engine::render::RgbaImage& picture, const std::string& relativePath,
                                       int tolerance = 8, int maxOff = 4);

}  // namespace vorn::test
