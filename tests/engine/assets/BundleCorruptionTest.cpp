/*
 * Damages small bundles in controlled ways and checks at which stage each kind of damage is
 * noticed. Most tests build a one-entry bundle, patch bytes at known positions and try to load it.
 * Tests aimed at a rule behind the checksum call FixTableCrc after patching, since otherwise the
 * checksum would cause the refusal. Broken structure is refused by LoadFromMemory, while a payload
 * that does not unpack or does not suit its type fails only in LoadAsset. Bundles that do load are
 * unloaded again, because the tests reuse the same names.
 */
#include <gtest/gtest.h>

#include "BundleTestUtil.h"
#include "engine/assets/TextAsset.h"

using namespace engine;
using vorn_test::BuildBundle;
using vorn_test::BundleGuard;
using vorn_test::FixTableCrc;

namespace {

// Bundle "b.ab" with one entry "a"; the table starts at 32 with the name length, so the entry's fields sit
// at fixed places.
constexpr std::size_t kTable = AssetBundleFormat::kHeaderSize;
// With the table at 32, the two length bytes and the four characters of "b.ab" put the entry at
// 38.
constexpr std::size_t kEntry = kTable + 2 + 4;
// The entry starts with a two-byte name length and the one character "a", so its type is at 41 and
// its compression at 42. Three eight-byte fields follow: offset at 43, stored size at 51 and
// unpacked size at 59. A longer bundle or entry name would shift all of these.
constexpr std::size_t kType = kEntry + 3, kCompression = kEntry + 4, kOffset = kEntry + 5, kStored = kEntry + 13,
                      kSize = kEntry + 21;

std::vector<std::uint8_t> OneEntry(bool compress, std::size_t textSize = 64) {
    return BuildBundle("b.ab", {std::make_shared<TextAsset>("a", std::string(textSize, 'q'))}, compress);
}

// Writes the low bytes of v in little-endian order: Put(f, 12, 2, 4) stores 2, 0, 0, 0. The range
// at to at + bytes must already lie inside f, because nothing is appended.
void Put(std::vector<std::uint8_t>& f, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(BundleCorruptionTest, EveryTruncationIsRefused) {
    BundleGuard guard;
    for (bool compress : {false, true}) {
        const auto full = OneEntry(compress, 300);
        // Starts at the empty file and stops one byte short of the full one, so cuts in the
        // header, the table and the payload are all covered.
        for (std::size_t n = 0; n < full.size(); ++n) {
            std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
            EXPECT_FALSE(AssetBundle::LoadFromMemory(cut)) << "length " << n << " of " << full.size();
        }
        auto extended = full;
        extended.push_back(0);
        EXPECT_FALSE(AssetBundle::LoadFromMemory(extended)) << "bytes after the end";
        // The untouched bytes must load, which shows that the refusals above came from the changed
        // length and not from a bad sample.
        ASSERT_TRUE(AssetBundle::LoadFromMemory(full));
        // The second pass builds a bundle with the same name, so this one has to be gone before
        // then.
        AssetBundle::UnloadAllAssetBundles(true);
    }
}

TEST(BundleCorruptionTest, EveryChangedByteAfterTheSaltIsRefused) {
    BundleGuard guard;
    for (bool compress : {false, true}) {
        const auto full = OneEntry(compress, 200);
        // The first four bytes are left out because the header check value is computed from byte 4
        // onwards. Damage in the payload must also be noticed at load time, before any asset is
        // asked for.
        for (std::size_t i = 4; i < full.size(); ++i) {
            // Flips the lowest and then the highest bit of the byte, one at a time.
            for (std::uint8_t flip : {0x01, 0x80}) {
                auto bad = full;
                bad[i] ^= flip;
                auto b = AssetBundle::LoadFromMemory(bad).value_or(nullptr);
                EXPECT_FALSE(b) << "byte " << i << " ^ " << int(flip);
                // A bundle that loads by mistake would keep its name taken, and later cases could
                // then be refused for that reason alone.
                if (b) b->Unload(true);
            }
        }
    }
}

TEST(BundleCorruptionTest, HostileTablesWithValidChecksumsAreRefused) {
    BundleGuard guard;
    struct Case {
        const char* what;
        bool compress;
        // A plain function pointer is enough since the lambdas capture nothing; their auto
        // parameter becomes the byte vector on conversion.
        void (*patch)(std::vector<std::uint8_t>&);
    };
    // Each patch breaks one rule. The wrapping offset is 2^64 - 3, so adding a stored size of 80
    // would give 77, which looks like a position inside the file unless the overflow is noticed.
    // The oversized stored size is written to both size fields, so that a raw entry's two sizes
    // still agree and the mismatch rule is not what refuses it. The decompression bomb claims 200
    // MiB for a payload of a few bytes.
    const Case cases[] = {
        {"offset beyond the file", false, [](auto& f) { Put(f, kOffset, f.size() + 10, 8); }},
        {"offset into the header", false, [](auto& f) { Put(f, kOffset, 4, 8); }},
        {"offset + size wraps around", false, [](auto& f) { Put(f, kOffset, ~0ull - 2, 8); }},
        {"stored size beyond the file", false, [](auto& f) { Put(f, kStored, 1ull << 40, 8); Put(f, kSize, 1ull << 40, 8); }},
        {"raw entry with a different size", false, [](auto& f) { Put(f, kSize, 5, 8); }},
        {"decompression bomb", true, [](auto& f) { Put(f, kSize, 200ull << 20, 8); }},
        {"unknown type", false, [](auto& f) { f[kType] = 99; }},
        {"type Any", false, [](auto& f) { f[kType] = 0; }},
        {"unknown compression", false, [](auto& f) { f[kCompression] = 7; }},
        {"control character in a name", false, [](auto& f) { f[kEntry + 2] = '\n'; }},
        {"entry count beyond the table", false, [](auto& f) { Put(f, 12, 0xFFFFFFF0u, 4); }},
        {"one entry too many", false, [](auto& f) { Put(f, 12, 2, 4); }},
        {"no entries but a table left over", false, [](auto& f) { Put(f, 12, 0, 4); }},
        {"bundle name longer than the table", false, [](auto& f) { Put(f, kTable, 0xFFFF, 2); }},
    };
    for (const auto& c : cases) {
        auto f = OneEntry(c.compress);
        c.patch(f);
        // The patches leave the table size at bytes 24 to 27 alone, which FixTableCrc needs to
        // find the range it sums.
        FixTableCrc(f);
        std::string error;
        const auto refused = AssetBundle::LoadFromMemory(f);
        EXPECT_FALSE(refused.ok()) << c.what;
        error = refused.error();
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(BundleCorruptionTest, CompressedEntryThatDoesNotFillItsSizeLoadsAsNothing) {
    BundleGuard guard;
    // 63 is less than even the 64 characters of text, so the unpacked data cannot fit, while 90
    // promises more than the payload yields.
    for (std::uint64_t lie : {std::uint64_t{63}, std::uint64_t{90}}) {
        auto f = OneEntry(true);
        Put(f, kSize, lie, 8);
        FixTableCrc(f);
        auto b = AssetBundle::LoadFromMemory(f).value_or(nullptr);
        ASSERT_TRUE(b) << "sizes are checked when the entry is read";
        std::string error;
        const auto refused = b->LoadAsset("a", AssetType::Any);
        EXPECT_FALSE(refused.ok()) << lie;
        error = refused.error();
        EXPECT_NE(error.find("decompress"), std::string::npos) << error;
        b->Unload(true);
    }
}

TEST(BundleCorruptionTest, DuplicateEntriesAndBadNamesAreRefusedByTheWriterAndTheReader) {
    BundleGuard guard;
    AssetBundleWriter w("d.ab");
    AssetValue v;
    v.Set("bytes", AssetValue::Bytes{1});
    EXPECT_TRUE(w.Add("x", AssetType::TextAsset, v));
    EXPECT_FALSE(w.Add("x", AssetType::TextAsset, v));
    EXPECT_TRUE(w.Add("x", AssetType::Font, AssetValue()));  // another type may share the name
    EXPECT_FALSE(w.Add("", AssetType::TextAsset, v));
    // The explicit length keeps the zero byte in the name; without it the string would end after
    // "a".
    EXPECT_FALSE(w.Add(std::string("a\0b", 3), AssetType::TextAsset, v));
    EXPECT_FALSE(w.Add(std::string(2000, 'n'), AssetType::TextAsset, v));
    EXPECT_FALSE(w.Add("\xC0\xAF", AssetType::TextAsset, v)) << "overlong UTF-8";
    EXPECT_TRUE(AssetBundleWriter("").Build().empty());

    // Two entries with the same name and type, table patched by hand.
    AssetBundleWriter two("t.ab");
    ASSERT_TRUE(two.Add("p", AssetType::TextAsset, v, false));
    ASSERT_TRUE(two.Add("q", AssetType::TextAsset, v, false));
    auto f = two.Build();
    // Skips the header and bundle name (38 bytes) and the whole first entry (33 bytes), which
    // gives 71. The second entry's name character therefore sits at 73.
    const std::size_t second = kTable + 2 + 4 + 2 + 1 + 1 + 1 + 8 + 8 + 8 + 4;
    // Confirms the computed position before it is overwritten, so a change of layout fails here
    // and not in a confusing way later.
    ASSERT_EQ(f[second + 2], 'q');
    f[second + 2] = 'p';
    FixTableCrc(f);
    std::string error;
    const auto refused = AssetBundle::LoadFromMemory(f);
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_NE(error.find("duplicate"), std::string::npos) << error;
}

// The writer accepts any value under any type, so these entries have valid checksums and the
// bundle itself loads. The mismatch shows only when an entry is turned into an asset.
TEST(BundleCorruptionTest, AnEntryWhosePayloadIsNotItsTypeLoadsAsNothing) {
    BundleGuard guard;
    AssetBundleWriter w("m.ab");
    AssetValue notAFont;
    notAFont.Set("bytes", AssetValue::Bytes{1, 2});
    ASSERT_TRUE(w.Add("f", AssetType::Font, notAFont));
    AssetValue badTexture;
    // 100000 x 100000 is ten thousand million pixels, more than a 32-bit count can hold.
    badTexture.Set("width", 100000);
    badTexture.Set("height", 100000);
    badTexture.Set("rgba", AssetValue::Bytes{});
    ASSERT_TRUE(w.Add("t", AssetType::Texture2D, badTexture));
    // Within the size limits but without its pixels: refused before 256 MiB are taken for them.
    AssetValue hollowTexture;
    // These dimensions call for 8192 * 8192 * 4 = 268435456 bytes, but only four are supplied.
    hollowTexture.Set("width", 8192);
    hollowTexture.Set("height", 8192);
    hollowTexture.Set("rgba", AssetValue::Bytes{1, 2, 3, 4});
    ASSERT_TRUE(w.Add("h", AssetType::Texture2D, hollowTexture));
    auto b = AssetBundle::LoadFromMemory(w.Build()).value_or(nullptr);
    ASSERT_TRUE(b);
    std::string error;
    const auto refused = b->LoadAsset("f", AssetType::Any);
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_NE(error.find("font"), std::string::npos) << error;
    EXPECT_FALSE(b->LoadAsset("t"));
    EXPECT_FALSE(b->LoadAsset("h"));
    // Entries that cannot be decoded are left out of the result, so one bad entry does not turn
    // into a null in the list.
    EXPECT_TRUE(b->LoadAllAssets().empty());
}

}  // namespace
