/*
 * Checks a key-value store that keeps typed values in an SQLite file and falls back to memory when
 * no file is open. PlayerPrefs is used through static calls and so is shared by the whole process,
 * which is why the fixture opens a directory of its own before each test and closes it afterwards.
 * The later tests close and reopen the store themselves to see what survives a sudden process end,
 * a damaged file or a failed Open.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/PlayerPrefs.h"
#include "engine/log/Debug.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test processes that run at the same time out of each
        // other's directories.
        dir_ = fs::temp_directory_path() / ("vorn-prefs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a killed run may have left a directory of this name behind.
        fs::remove_all(dir_);
        // A fatal failure in SetUp makes GoogleTest skip the test body.
        ASSERT_TRUE(PlayerPrefs::Open(dir_));
    }
    void TearDown() override {
        // Closed first, so that the database is not open while its files are deleted.
        PlayerPrefs::Close();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(PlayerPrefsTest, ValuesRoundTripWithTheirTypes) {
    PlayerPrefs::SetInt("count", -42);
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    PlayerPrefs::SetFloat("volume", 0.7f);
    PlayerPrefs::SetString("device", "设备-01");
    // The explicit length keeps the zero byte and the b; built from the literal alone, the string
    // would end after the a.
    PlayerPrefs::SetString("bytes", std::string("a\0b", 3));
    PlayerPrefs::SetString("", "empty key");
    EXPECT_EQ(PlayerPrefs::GetInt("count"), -42);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    // Compared exactly: a float survives being widened to double and narrowed again, while
    // rounding to a few decimal digits could change it.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.7f);
    EXPECT_EQ(PlayerPrefs::GetString("device"), "设备-01");
    EXPECT_EQ(PlayerPrefs::GetString("bytes"), std::string("a\0b", 3));
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    // Keys are compared exactly: no case folding, no SQL meaning.
    EXPECT_FALSE(PlayerPrefs::HasKey("COUNT"));
    PlayerPrefs::SetString("k'; DROP TABLE prefs; --", "v");
    EXPECT_EQ(PlayerPrefs::GetString("k'; DROP TABLE prefs; --"), "v");
    EXPECT_EQ(PlayerPrefs::GetInt("count"), -42);

    // SQLite stores a NaN as NULL, so NaN needs handling that other floats do not. It is unequal
    // even to itself, hence isnan, and a lost value would show up as the default 1.0.
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
}

TEST_F(PlayerPrefsTest, MissingOrOtherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("n", 5);
    PlayerPrefs::SetString("s", "text");
    PlayerPrefs::SetFloat("f", 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("absent", "dflt"), "dflt");
    // No conversion between number types: the stored int 5 gives the default 2.5, not 5.0, and
    // below the float 1.5 gives 4, not 1.
    EXPECT_EQ(PlayerPrefs::GetFloat("n", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("n", "dflt"), "dflt");
    EXPECT_EQ(PlayerPrefs::GetInt("s", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("f", 4), 4);
    // Setting another type replaces the value and its type.
    PlayerPrefs::SetString("n", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("n", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("n"), "now text");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    // Deleting a key that was never set is allowed.
    PlayerPrefs::DeleteKey("never-set");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::SetInt("b", 3);  // usable after DeleteAll
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 3);
}

TEST_F(PlayerPrefsTest, ValueSurvivesAProcessDyingRightAfterSet) {
    PlayerPrefs::SetString("before", "kept");
    PlayerPrefs::Close();  // the child opens its own connection; none is shared across fork
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports through its exit status alone, since GoogleTest failures recorded in
        // its copy of the process would not reach the parent; 2 means that Open failed.
        if (!PlayerPrefs::Open(dir_)) ::_exit(2);
        PlayerPrefs::SetInt("launches", 7);
        PlayerPrefs::SetString("device_marker", "marker-1");
        ::_exit(0);  // no Close, no Save, no destructors: as a crash would leave it
    }
    int status = 0;
    // Waiting first makes sure that the child has finished writing and its connection is gone
    // before the parent reopens the file.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_TRUE(PlayerPrefs::Open(dir_));
    EXPECT_EQ(PlayerPrefs::GetInt("launches"), 7);
    EXPECT_EQ(PlayerPrefs::GetString("device_marker"), "marker-1");
    EXPECT_EQ(PlayerPrefs::GetString("before"), "kept");
    EXPECT_TRUE(fs::exists(dir_ / PlayerPrefs::kFileName));
}

TEST_F(PlayerPrefsTest, DamagedDatabaseIsMovedAsideAndStartedAnew) {
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Close();
    {
        // The inner block closes the stream, so all 4096 bytes are on file before Open reads them.
        // They lack the header SQLite looks for.
        std::ofstream out(dir_ / PlayerPrefs::kFileName, std::ios::binary | std::ios::trunc);
        out << std::string(4096, 'Z');
    }
    // SQLite keeps recent writes in these side files; with them gone, Open has only the damaged
    // main file to go by.
    fs::remove(dir_ / (std::string(PlayerPrefs::kFileName) + "-wal"));
    fs::remove(dir_ / (std::string(PlayerPrefs::kFileName) + "-shm"));
    // Declared before sub, so it outlives the subscription object whose callback writes to it.
    std::vector<std::string> errors;
    auto sub =
        engine::Debug::Subscribe([&](const std::string& condition, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(condition);
        });
    ASSERT_TRUE(PlayerPrefs::Open(dir_));
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(fs::exists(dir_ / (std::string(PlayerPrefs::kFileName) + ".corrupt")));
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    PlayerPrefs::SetInt("y", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("y"), 2);
}

TEST(PlayerPrefsStandalone, WorksInMemoryBeforeOpenAndAfterAFailedOpen) {
    // A plain TEST has no fixture to open a store, but an earlier test in the same process may
    // have used this shared state.
    PlayerPrefs::Close();
    PlayerPrefs::SetInt("mem", 11);
    EXPECT_EQ(PlayerPrefs::GetInt("mem"), 11);
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    // A file where the directory should be: Open fails, nothing throws, values still work in memory.
    const auto blocker = fs::temp_directory_path() / ("vorn-prefs-blocker-" + std::to_string(::getpid()));
    { std::ofstream(blocker) << "x"; }
    // The parent of "sub" is a regular file, so the directory cannot be created.
    EXPECT_FALSE(PlayerPrefs::Open(blocker / "sub"));
    PlayerPrefs::SetInt("mem2", 12);
    EXPECT_EQ(PlayerPrefs::GetInt("mem2"), 12);
    PlayerPrefs::Close();
    fs::remove(blocker);
}

}  // namespace
