/*
 * Checks that a CRC-32 continued over two pieces equals the one taken in a single pass, and that
 * its text form is lower-case hex.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/common/content/ContentCrc.h"

using vorn::ContentCrc;

namespace {

TEST(ContentCrcTest, ContinuingOverPiecesGivesTheWholeValue) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::uint32_t whole = ContentCrc::Of({p, text.size()});
    EXPECT_EQ(whole, 0x414FA339u);
    // The cuts at 0 and at the full length make one piece empty, which must leave the value
    // unchanged.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{20}, text.size()}) {
        const std::uint32_t first = ContentCrc::Of({p, cut});
        EXPECT_EQ(ContentCrc::Update(first, {p + cut, text.size() - cut}), whole) << "cut at " << cut;
    }
    EXPECT_EQ(ContentCrc::TextOf({p, text.size()}), "414fa339");
}

}  // namespace
