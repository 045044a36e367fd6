/*
 * Checks that WriteFileAtomically replaces a file as a whole and that an AtomicFileWriter removes
 * what was never committed. Each test works in a randomly named folder under the temporary
 * directory, counts the entries beside its target to find leftovers, and deletes the tree at the
 * end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/FileText.h"
#include "engine/io/AtomicFile.h"
#include "support/ResultAssert.h"

namespace {

namespace fs = std::filesystem;

using vorn::test::ReadFileText;

TEST(AtomicFile, ReplacesWholeFilesAndLeavesNoTemporaryBehind) {
    const fs::path dir = fs::temp_directory_path() / ("vorn-atomic-" + std::to_string(std::random_device{}()));
    // None of these folders exist yet, so the first write has to make them, and the second finds
    // the file already there.
    const fs::path target = dir / "deep/er/file.txt";
    for (const std::string_view text : {"first version", "second"}) {
        const engine::Status written = engine::WriteFileAtomically(target.string(), text);
        ASSERT_TRUE(written.ok()) << written.error();
    }
    EXPECT_EQ(ReadFileText(target), "second");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(target.parent_path())) ++entries;
    // The target alone; a temporary left by either of the two writes would raise the count.
    EXPECT_EQ(entries, 1);
    // A folder where the file should be: refused with a reason, nothing else touched.
    fs::create_directories(dir / "blocked");
    const engine::Status blocked = engine::WriteFileAtomically((dir / "blocked").string(), std::string_view("x"));
    EXPECT_FALSE(blocked.ok());
    EXPECT_FALSE(blocked.error().empty());
    EXPECT_TRUE(fs::is_directory(dir / "blocked"));
    fs::remove_all(dir);
}

TEST(AtomicFile, AnEmptySuffixWritesInPlaceAndAnUncommittedFileGoes) {
    const fs::path dir = fs::temp_directory_path() / ("vorn-atomic-" + std::to_string(std::random_device{}()));
    const std::string kept = (dir / "new/folder/kept.bin").string();
    const std::string dropped = (dir / "new/folder/dropped.bin").string();
    const std::uint8_t bytes[] = {1, 2, 3};
    {
        engine::AtomicFileWriter writer;
        ASSERT_OK(writer.Open(kept, ""));  // the missing folders are made
        ASSERT_OK(writer.Write(bytes));
        // With an empty suffix the temporary name is the final name, so the bytes are already in
        // place before Commit.
        EXPECT_EQ(writer.tempPath(), kept);
        ASSERT_OK(writer.Commit(false));
    }
    {
        engine::AtomicFileWriter writer;
        ASSERT_OK(writer.Open(dropped, ""));
        // No Commit follows, so the writer's destructor at the end of this block has to delete the
        // file.
        ASSERT_OK(writer.Write(bytes));
    }
    EXPECT_EQ(ReadFileText(kept), std::string("\1\2\3", 3));
    EXPECT_FALSE(fs::exists(dropped));
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir / "new/folder")) ++entries;
    // Only kept.bin remains, although both writers used this folder.
    EXPECT_EQ(entries, 1);
    fs::remove_all(dir);
}

}  // namespace
