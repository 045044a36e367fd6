/*
 * Checks how the content file list is read and written: one file a line, with name, checksum and
 * size in kilobytes separated by tabs. Parsing sorts lines into entries, ignored lines and unsafe
 * names, and writing must produce text that parses back to the same entries. Sizes have their own
 * tests, for reading the number and for rounding bytes up.
 */
#include <gtest/gtest.h>

#include "shell/common/content/FileList.h"

using vorn::FileList;
using vorn::FileListEntry;

namespace {

TEST(FileListTest, LinesAndPiecesFollowTheListRules) {
    const std::string text =
        "lib/a.ab\t0000abcd\t12\r\n"      // three pieces
        "lib/b.ab\t11111111\r"            // two pieces: no size
        "lib/c.ab\t22222222\tbig\n\n"     // unparsable size -> 0
        "lib/d.ab\t33333333\t1\t2\n"      // four pieces: ignored
        "just-a-name\n"                   // one piece: ignored
        "\t44444444\t3\n"                 // empty name: ignored
        "../escape.ab\t55555555\t1\n"     // escapes its directory: dropped
        "/abs.ab\t55555555\t1\n"
        "lib/a.ab\tffffffff\t 7 ";        // later line of a name, last line without a break
    const auto r = FileList::Parse(text);
    // Nine lines carry text: four become entries, three are ignored and two have unsafe names. The
    // blank line counts nowhere, and the second lib/a.ab is kept as an entry of its own.
    ASSERT_EQ(r.entries.size(), 4u);
    EXPECT_EQ(r.entries[0].name, "lib/a.ab");
    EXPECT_EQ(r.entries[0].crc, "0000abcd");
    EXPECT_EQ(r.entries[0].sizeKB, 12);
    EXPECT_EQ(r.entries[1].name, "lib/b.ab");
    // A missing size stays without a value, unlike an unreadable one, which becomes 0.
    EXPECT_FALSE(r.entries[1].sizeKB.has_value());
    EXPECT_EQ(r.entries[2].sizeKB, 0);
    EXPECT_EQ(r.entries[3].crc, "ffffffff");
    EXPECT_EQ(r.entries[3].sizeKB, 7);
    EXPECT_EQ(r.ignoredLines, 3);
    EXPECT_EQ(r.unsafeNames, 2);
}

TEST(FileListTest, SizePieceParsesLikeA32BitDecimal) {
    struct Case {
        const char* piece;
        int size;
    };
    // Blanks around the number and a plus sign are accepted. 2147483647 is the largest 32-bit
    // value; one more gives 0 instead of wrapping, as do negative numbers and any other character.
    const Case cases[] = {{"0", 0},          {"42", 42},       {"+5", 5},  {" 9\t", 9},
                          {"2147483647", 2147483647},          {"2147483648", 0},
                          {"99999999999999999999", 0},         {"-3", 0},  {"", 0},
                          {"1.5", 0},        {"0x10", 0},      {"12kb", 0}, {"-", 0}};
    for (const auto& c : cases) EXPECT_EQ(FileList::ParseSize(c.piece), c.size) << c.piece;
}

TEST(FileListTest, WrittenListReadsBackTheSame) {
    const std::vector<FileListEntry> entries = {{"lua/lua_main.ab", "cbf43926", 3}, {"Android", "00000000", 0},
                                                {"lib/ttffont/gamefont.ab", "deadbeef", 4096}};
    const std::string text = FileList::Write(entries);
    // Fixes the order of the pieces, which a round trip alone would not notice if both sides
    // changed together.
    EXPECT_EQ(text.substr(0, text.find('\n')), "lua/lua_main.ab\tcbf43926\t3");
    const auto back = FileList::Parse(text);
    ASSERT_EQ(back.entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back.entries[i].name, entries[i].name);
        EXPECT_EQ(back.entries[i].crc, entries[i].crc);
        EXPECT_EQ(back.entries[i].sizeKB, entries[i].sizeKB);
    }
}

TEST(FileListTest, SizesAreKilobytesRoundedUp) {
    EXPECT_EQ(FileList::SizeInKB(0), 0);
    EXPECT_EQ(FileList::SizeInKB(1), 1);
    EXPECT_EQ(FileList::SizeInKB(1024), 1);
    EXPECT_EQ(FileList::SizeInKB(1025), 2);
    // 10 * 2^40 bytes are 10 * 2^30 kilobytes, too many for a 32-bit int, so the result stops at
    // its largest value.
    EXPECT_EQ(FileList::SizeInKB(10ull << 40), 2147483647);
}

}  // namespace
