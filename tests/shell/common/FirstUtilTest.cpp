/*
 * Pins byte-level helpers to known results: the CRC-32 with its text form, two XOR masks and the
 * line splitter. Both masks are their own inverse, so the tests apply them a second time and
 * expect the input back. The last test works with the shared settings and resets them before and
 * after, because a changed value would reach every later test in the process.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "engine/core/Settings.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Util.h"

using vorn::FirstUtil;
using vorn::Util;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Crc32Test, KnownValuesAndTextForm) {
    // No input gives zero, still written with all eight digits.
    EXPECT_EQ(FirstUtil::Crc32(""), "00000000");
    EXPECT_EQ(FirstUtil::Crc32("123456789"), "cbf43926");
    EXPECT_EQ(FirstUtil::CRC32(Bytes("123456789")), 0xCBF43926u);
    // Leading zeros are kept: the text is always eight digits.
    EXPECT_EQ(FirstUtil::CrcText(0x00000A0Bu), "00000a0b");
    // Same table as zlib's and as the IEEE 802.3 reflected polynomial.
    EXPECT_EQ(FirstUtil::MakeCRC32Table()[1], 0x77073096u);
    EXPECT_EQ(FirstUtil::MakeCRC32Table()[255], 0x2D02EF8Du);
    // UTF-8 bytes of the text.
    const std::string chinese = "请求错误的路径";
    // The text is compared with zlib's result over the same bytes, so the expected value need not
    // be written down here.
    EXPECT_EQ(FirstUtil::Crc32(chinese),
              FirstUtil::CrcText(static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(chinese.data()), static_cast<uInt>(chinese.size())))));
}

TEST(SimpleXorTest, AlternatesKeyAndKeyPlusOneAndUndoesItself) {
    struct Case {
        std::uint8_t key, even, odd;
    };
    // Bytes at even positions are XORed with the key and those at odd positions with key + 1. Key
    // 255 pairs with 1, since a wrapped 0 would leave the odd bytes unmasked. With key 0x10 the
    // last byte, at even position 4, turns from 0x5A into 0x4A.
    for (const Case c : {Case{0x10, 0x10, 0x11}, Case{255, 255, 1}, Case{0, 0, 1}, Case{254, 254, 255}}) {
        std::vector<std::uint8_t> data = {0x00, 0x00, 0xFF, 0xFF, 0x5A};
        FirstUtil::SimpleXor(data, c.key);
        EXPECT_EQ(data, (std::vector<std::uint8_t>{c.even, c.odd, std::uint8_t(0xFF ^ c.even),
                                                   std::uint8_t(0xFF ^ c.odd), std::uint8_t(0x5A ^ c.even)}))
            << int(c.key);
        FirstUtil::SimpleXor(data, c.key);
        EXPECT_EQ(data, (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0x5A}));
    }
}

TEST(ReadAllLinesTest, SplitsAtEveryLineBreakAndDropsEmptyPieces) {
    EXPECT_TRUE(FirstUtil::ReadAllLines("").empty());
    EXPECT_TRUE(FirstUtil::ReadAllLines("\r\n\n\r").empty());
    // The empty piece between \r and \n is dropped like that of a blank line, so it makes no
    // difference which line break a text uses.
    EXPECT_EQ(FirstUtil::ReadAllLines("a\r\nb\rc\n\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Blanks are content: nothing is trimmed, and a piece made of them would not count as empty.
    EXPECT_EQ(FirstUtil::ReadAllLines(" x \n"), (std::vector<std::string>{" x "}));
}

TEST(MaskDataTest, GeneratorBytesFollowTheSeedLaneByLane) {
    // seed 1, state*3+5: advances to 8 at index 4 and to 29 at index 8.
    std::vector<std::uint8_t> data = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    // The first four bytes are the seed, read least significant first, and stay as they are. Each
    // later group of four is XORed with the next state: 1*3+5 = 8, then 8*3+5 = 29. The ninth byte
    // starts an incomplete group and takes only the low byte of its state.
    Util::_MaskData(data, 3, 5);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 0, 0, 0, 8, 0, 0, 0, 29}));

    // Every byte of the state is used, least significant first.
    data = {0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0};
    // 0x04030201 + 0x01010101 = 0x05040302, whose bytes from the low end are 02 03 04 05.
    Util::_MaskData(data, 1, 0x01010101);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3, 4, 0x02, 0x03, 0x04, 0x05}));

    // Arithmetic is modulo 2^32.
    data = {0x00, 0x00, 0x01, 0x00, 0xAA, 0xBB};
    // The seed is 0x10000, and 0x10000 * 0x10000 = 2^32 wraps to 0, so the last two bytes are
    // XORed with zero and stay.
    Util::_MaskData(data, 0x10000, 0);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0x00, 0xAA, 0xBB}));

    // Too short to carry anything beyond the seed: unchanged.
    data = {9, 8, 7};
    Util::_MaskData(data, 3, 5);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST(MaskDataTest, UsesTheSharedSettingsAndUndoesItself) {
    engine::Settings::ResetToDefaults();
    const auto& s = engine::Settings::Current();
    std::vector<std::uint8_t> original(1000);
    for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 7 + 3);
    auto data = original;
    // Without constants the call takes them from the settings; the explicit call below must give
    // the same bytes.
    Util::_MaskData(data);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 4, original.begin())) << "the seed stays readable";
    EXPECT_NE(data, original);
    auto viaConstants = original;
    Util::_MaskData(viaConstants, static_cast<std::uint32_t>(s.GetInt("content.mask_multiplier")),
                    static_cast<std::uint32_t>(s.GetInt("content.mask_increment")));
    EXPECT_EQ(viaConstants, data);
    // The second pass works because the seed was left unmasked and yields the same states again.
    Util::_MaskData(data);
    EXPECT_EQ(data, original);
    // The constants are settings, so a different deployment masks differently.
    engine::Settings::Current().Set("content.mask_increment", std::int64_t{12345});
    auto other = original;
    Util::_MaskData(other);
    EXPECT_NE(other, viaConstants);
    engine::Settings::ResetToDefaults();
}

}  // namespace
