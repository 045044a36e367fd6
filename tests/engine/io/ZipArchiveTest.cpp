/*
 * Writes zip archives with ZipWriter, reads them back through ZipArchive from disk or from memory,
 * and checks that both refuse bad input. The fixture gives a test its own temporary directory,
 * where the archives and their source files live until TearDown. The last test needs no files and
 * checks the path rule of SafePath directly. Calls report failure through a result that tests
 * false and carries error(), so a refusal is asserted, not caught.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "engine/io/SafePath.h"
#include "engine/io/ZipArchive.h"
#include "engine/io/ZipWriter.h"
#include "support/ResultAssert.h"

namespace fs = std::filesystem;
using engine::ZipArchive;
using engine::ZipWriter;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Binary mode keeps the bytes unchanged, as the byte comparisons need. A file that cannot be
// opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running at the same time, and the test name
        // separates the tests within one of them.
        dir_ = fs::temp_directory_path() / ("vorn_zip_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Entries go in with the order of the list. The function returns a value, so it uses the
    // non-fatal checks: a failed step marks the test as failed, yet the path still comes back.
    fs::path Write(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries,
                   bool compress = true) {
        ZipWriter w;
        std::string error;
        EXPECT_OK(w.Create((dir_ / file).string()));
        for (const auto& [name, data] : entries) EXPECT_OK(w.Add(name, Bytes(data), compress));
        // The archive must be closed before a caller opens it by path, and an error held back by
        // an earlier step can surface here.
        EXPECT_OK(w.Close());
        return dir_ / file;
    }

    fs::path dir_;
};

TEST_F(ZipArchiveTest, ReadsEntriesListsAndSizes) {
    const std::string big(100000, 'x');
    auto path = Write("a.zip", {{"assets/Android/lib/a.ab", "bundle"}, {"assets/filelist.txt", big}, {"empty", ""}});
    std::string error;
    auto zipOpened = ZipArchive::Open(path.string());
    ASSERT_OK(zipOpened);
    auto zip = zipOpened.value_or(nullptr);
    // The names are in both insertion and byte order here, so this check does not tell which of
    // the two EntryNames follows.
    EXPECT_EQ(zip->EntryNames(), (std::vector<std::string>{"assets/Android/lib/a.ab", "assets/filelist.txt", "empty"}));
    // The size is that of the unpacked data, 100000, whatever the entry takes up in the archive.
    EXPECT_EQ(zip->EntrySize("assets/filelist.txt"), big.size());
    EXPECT_EQ(zip->Read("assets/Android/lib/a.ab"), Bytes("bundle"));
    EXPECT_EQ(zip->Read("assets/filelist.txt"), Bytes(big));
    // An empty entry is a successful read of zero bytes, unlike a missing one, which gives an
    // error.
    EXPECT_EQ(zip->Read("empty"), Bytes(""));
    EXPECT_TRUE(zip->Contains("empty"));
    EXPECT_FALSE(zip->Contains("assets/missing"));
    const auto refused = zip->Read("assets/missing");
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_NE(error.find("no entry"), std::string::npos);
    EXPECT_FALSE(zip->EntrySize("Assets/filelist.txt"));  // names are case-sensitive
    // The entry unpacks to 100000 bytes, over the limit of 1000, so the read fails instead of
    // returning the first 1000.
    EXPECT_FALSE(zip->Read("assets/filelist.txt", 1000)) << "limit must be enforced";
}

TEST_F(ZipArchiveTest, MissingOrBrokenArchiveIsRefused) {
    std::string error;
    const auto refused = ZipArchive::Open((dir_ / "none.zip").string());
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_FALSE(error.empty());
    std::ofstream(dir_ / "junk.zip") << "this is not a zip archive at all";
    EXPECT_FALSE(ZipArchive::Open((dir_ / "junk.zip").string()));
    // Starts with the signature of a zip local header, but no central directory follows to list
    // entries.
    EXPECT_FALSE(ZipArchive::OpenMemory(Bytes("PK\x03\x04 truncated")));
}

TEST_F(ZipArchiveTest, DamagedEntryDataFailsItsCrc) {
    const std::string payload = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Stored without compression, the payload stands in the file byte for byte, so the search
    // below can find it.
    auto path = Write("s.zip", {{"data.bin", payload}}, /*compress=*/false);
    auto bytes = ReadFile(path);
    auto pos = std::search(bytes.begin(), bytes.end(), payload.begin(), payload.end());
    ASSERT_NE(pos, bytes.end());
    // Turns '5' (0x35) into 'u' (0x75). The length stays the same, so the checksum is what gives
    // the change away.
    pos[5] ^= 0x40;
    std::string error;
    auto zipOpened = ZipArchive::OpenMemory(bytes);
    // Opening succeeds despite the damage; it is the read of the entry that notices it.
    ASSERT_OK(zipOpened);
    auto zip = zipOpened.value_or(nullptr);
    const auto refused = zip->Read("data.bin");
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST_F(ZipArchiveTest, SameInputGivesSameArchiveBytes) {
    auto a = Write("1.zip", {{"x/a.txt", "alpha"}, {"x/b.txt", std::string(5000, 'b')}});
    auto b = Write("2.zip", {{"x/a.txt", "alpha"}, {"x/b.txt", std::string(5000, 'b')}});
    // The two archives differ only in their own file names, which must leave no trace in the
    // bytes.
    EXPECT_EQ(ReadFile(a), ReadFile(b));
}

TEST_F(ZipArchiveTest, AnEntryFromAFileMatchesTheSameEntryFromMemory) {
    const auto a = Write("memory.zip", {{"x/a.txt", "alpha"}, {"x/b.txt", std::string(5000, 'b')}});
    std::ofstream(dir_ / "b.txt", std::ios::binary) << std::string(5000, 'b');
    // The mode is set outright because the umask would otherwise decide it, and the archives are
    // compared byte by byte.
    fs::permissions(dir_ / "b.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    ZipWriter w;
    std::string error;
    ASSERT_OK(w.Create((dir_ / "file.zip").string()));
    ASSERT_OK(w.Add("x/a.txt", Bytes("alpha"), true));
    ASSERT_OK(w.AddFile("x/b.txt", (dir_ / "b.txt").string(), true));
    // A refused name must leave nothing behind: Close still succeeds and the bytes still equal
    // those of memory.zip.
    const auto refused = w.AddFile("../b.txt", (dir_ / "b.txt").string(), true);
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    ASSERT_OK(w.Close());
    EXPECT_EQ(ReadFile(dir_ / "file.zip"), ReadFile(a));

    ZipWriter missing;
    ASSERT_OK(missing.Create((dir_ / "missing.zip").string()));
    // Adding a file that does not exist succeeds; the failure comes from Close, so its result has
    // to be checked.
    ASSERT_OK(missing.AddFile("x/gone.txt", (dir_ / "gone.txt").string(), true));
    EXPECT_FALSE(missing.Close()) << "a file that is not there fails the archive";
}

TEST_F(ZipArchiveTest, WriterRefusesNamesThatLeaveTheArchiveRoot) {
    ZipWriter w;
    ASSERT_TRUE(w.Create((dir_ / "u.zip").string()));
    // Some of these would stay below the root, such as "a//b", but are refused as well.
    for (const char* bad : {"../x", "/abs", "a/../../b", "a\\b", "C:/x", "a//b", ""}) {
        EXPECT_FALSE(w.Add(bad, Bytes("x"))) << bad;
    }
    // The refusals above do not spoil the writer for a good name.
    EXPECT_TRUE(w.Add("ok/name.txt", Bytes("x")));
    EXPECT_TRUE(w.Close());
}

TEST_F(ZipArchiveTest, ConcurrentReadsReturnTheRightData) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Length and letter both depend on i, so data from the wrong entry cannot match: entry 15 is
    // 20015 times 'p'.
    for (int i = 0; i < 16; ++i) entries.emplace_back("f" + std::to_string(i), std::string(20000 + i, char('a' + i)));
    auto path = Write("t.zip", entries);
    auto zip = ZipArchive::Open(path.string()).value_or(nullptr);
    ASSERT_TRUE(zip);
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // 5 and 16 share no factor, so a thread visits all 16 entries in its first 16
                // rounds. The offset t makes the threads read different entries in the same round.
                const int i = (round * 5 + t) % 16;
                auto data = zip->Read(entries[i].first);
                if (!data || *data != Bytes(entries[i].second)) ++bad;
            }
        });
    }
    // The threads use zip, entries and bad by reference, so they must end before the count is read
    // and the locals go away.
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(SafePathTest, AcceptsOnlyNamesThatStayBelowTheirRoot) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots matter only as a whole segment: "a..b/c" passes, while "a/../b" fails although it
    // would end up below the root.
    const Case cases[] = {{"a.ab", true},        {"lib/ttffont/gamefont.ab", true}, {"Android/x", true},
                          {"a..b/c", true},      {"", false},                       {"/etc/passwd", false},
                          {"..", false},         {"a/../b", false},                 {"./a", false},
                          {"a/", false},         {"a//b", false},                   {"a\\b", false},
                          {"D:evil", false},     {"..\\x", false}};
    for (const auto& c : cases) EXPECT_EQ(engine::SafePath::IsSafeRelative(c.name), c.safe) << c.name;
    // The explicit length keeps the zero byte in the view; without it the name would end there and
    // be the acceptable "a".
    EXPECT_FALSE(engine::SafePath::IsSafeRelative(std::string_view("a\0b", 3)));
}

}  // namespace
