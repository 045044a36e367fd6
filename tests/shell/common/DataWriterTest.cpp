/*
 * Checks where file writes may land: names below a root, paths given whole, and writes while no
 * root is set. Each test gets a fresh base folder whose data subfolder becomes the persistent data
 * path, while a sibling folder, elsewhere, plays the outside. After its writes a test compares the
 * list of all files below the base folder with the expected one, so a file in a wrong place fails
 * it just as a missing one does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/FileText.h"
#include "engine/app/Application.h"
#include "shell/common/DataWriter.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

using vorn::test::ReadFileText;

class DataWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder; the removal below clears what an aborted run with the same id left.
        base_ = fs::temp_directory_path() / ("vorn-datawriter-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "data" / "out");
        fs::create_directories(base_ / "elsewhere");
        engine::Application::facts().persistentDataPath = (base_ / "data").string();
    }
    void TearDown() override { fs::remove_all(base_); }

    // Every file below the test folder, as sorted "relative:content" lines, to see what a write left behind.
    std::string Tree() const {
        std::vector<std::string> lines;
        for (const auto& entry : fs::recursive_directory_iterator(base_)) {
            // Folders are not listed, so a tree that no write has reached gives the empty string.
            if (entry.is_regular_file())
                lines.push_back(fs::relative(entry.path(), base_).string() + ":" + ReadFileText(entry.path()) + "\n");
        }
        // A directory iterator has no fixed order; without sorting, the comparison with one exact
        // string would depend on the file system.
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const auto& line : lines) out += line;
        return out;
    }

    fs::path base_;
};

TEST_F(DataWriterTest, WritesSafeNamesBelowItsRootAndRefusesTheRest) {
    const DataWriter out = DataWriter::Out();
    std::string error;
    EXPECT_TRUE(out.WriteText("filelist.txt", "a", DataWriter::Folders::Make, &error)) << error;
    EXPECT_TRUE(out.WriteText("lua/new/x.txt", "b", DataWriter::Folders::Make, &error)) << error;
    // Data writes directly below the data folder and Out below data/out, as the tree at the end
    // shows.
    EXPECT_TRUE(DataWriter::Data().WriteText("log/day.txt", "c", DataWriter::Folders::Make, &error)) << error;
    // Each name is refused for its own form: parent steps at the start or further in, an absolute
    // path, an empty part, no name at all, a backslash, a drive prefix.
    for (const char* name : {"../escape.txt", "/etc/x", "a/../../x", "a//b", "", "a\\b", "C:x"}) {
        // Cleared so that the message of the name before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(out.WriteText(name, "x", DataWriter::Folders::Make, &error)) << name;
        EXPECT_NE(error.find("outside the data directory"), std::string::npos) << name << ": " << error;
    }
    // The length is given because a plain literal would end at the zero byte and arrive as the
    // valid name "a".
    EXPECT_FALSE(out.WriteText(std::string_view("a\0b", 3), "x", DataWriter::Folders::Make, &error));
    // A folder that must exist is not made.
    EXPECT_FALSE(out.WriteText("missing/x.txt", "x", DataWriter::Folders::MustExist, &error));
    EXPECT_NE(error.find("Could not find a part of the path"), std::string::npos) << error;
    EXPECT_EQ(Tree(), "data/log/day.txt:c\ndata/out/filelist.txt:a\ndata/out/lua/new/x.txt:b\n");
}

TEST_F(DataWriterTest, APathGivenWholeMustLieInsideTheDataDirectoryWithLinksResolved) {
    fs::create_symlink(base_ / "elsewhere", base_ / "data" / "link");
    const DataWriter data = DataWriter::Data();
    struct Case {
        fs::path path;
        bool written;
    };
    // The path is judged by where it ends, not by its text: data/out/../back.txt ends inside as
    // data/back.txt, while data/../elsewhere/y.txt begins with the data folder and still ends
    // outside.
    const Case cases[] = {
        {base_ / "data" / "notes.txt", true},
        {base_ / "data" / "out" / ".." / "back.txt", true},
        {base_ / "elsewhere" / "x.txt", false},
        {base_ / "data" / ".." / "elsewhere" / "y.txt", false},
        {base_ / "data" / "link" / "z.txt", false},  // a link inside that points out
        {base_ / "data", false},                     // the directory itself is no file
        {"relative.txt", false},                     // the working folder is not the data directory
    };
    for (const Case& c : cases) {
        std::string error;
        // Four bytes in UTF-8: two for the umlaut, the zero byte and the z. The explicit length
        // carries the content past the zero.
        EXPECT_EQ(data.WriteAt(c.path.string(), std::string_view("ä\0z", 4), DataWriter::Folders::MustExist, &error),
                  c.written)
            << c.path << ": " << error;
    }
    const std::string body("ä\0z", 4);
    EXPECT_EQ(Tree(), "data/back.txt:" + body + "\ndata/notes.txt:" + body + "\n");
    // A relative path would land in the working folder, which Tree does not look at.
    EXPECT_FALSE(fs::exists("relative.txt"));
}

TEST_F(DataWriterTest, ARootThatIsNotSetConfinesNothing) {
    engine::Application::facts().persistentDataPath.clear();
    std::string error;
    EXPECT_FALSE(DataWriter::Data().WriteText("x.txt", "x", DataWriter::Folders::Make, &error));
    // An empty root taken as a mere prefix would match every path, so it has to refuse instead.
    EXPECT_FALSE(DataWriter::Data().WriteAt("/tmp/x.txt", "x", DataWriter::Folders::Make, &error));
    // The folder exists and was Out's root until the path was cleared; the write is refused all
    // the same.
    EXPECT_FALSE(DataWriter::Out().WriteAt((base_ / "data" / "out" / "x.txt").string(), "x",
                                           DataWriter::Folders::Make, &error));
    EXPECT_EQ(Tree(), "");
}

}  // namespace
}  // namespace vorn::test
