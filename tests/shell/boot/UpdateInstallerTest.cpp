/*
 * Checks how fetched copies are moved from out_tmp/ into out/, using real files in a temporary
 * folder. Put lays out both trees, CopyOutTmpFile is given the names to install, and Get reads
 * back what ended up where. A name with no copy in out_tmp/ is accepted only if out/ already holds
 * a file that matches the base list, which Listed fills through FirstResource. That list is static
 * state, so a test that depends on it sets it before installing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/boot/UpdateInstaller.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

class UpdateInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn-installer-" + std::to_string(::getpid()));
        // Removes what an earlier run with the same process id may have left, since a leftover
        // file would change the result.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
        fs::create_directories(dir_ / "out_tmp");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Put(const std::string& relative, const std::string& content) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative, std::ios::binary) << content;
    }
    std::string Get(const std::string& relative) const {
        std::ifstream in(dir_ / relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // A file that cannot be opened reads as "(none)", which keeps a missing file apart from an
        // empty one.
        return in ? s.str() : "(none)";
    }
    // The base list the copies were verified against.
    void Listed(const std::vector<std::pair<std::string, std::string>>& files) {
        std::string text;
        for (const auto& [name, content] : files) text += name + "\t" + FirstUtil::Crc32(content) + "\t1\n";
        FirstResource::InitBaseFileDic(text);
    }
    UpdateInstaller Installer() const { return UpdateInstaller((dir_ / "out/").string(), (dir_ / "out_tmp/").string()); }

    fs::path dir_;
};

TEST_F(UpdateInstallerTest, NewFoldersMoveInWholeAndOthersFileByFile) {
    Put("out/old/a.ab", "old a");
    Put("out/old/keep.ab", "kept");
    Put("out_tmp/old/a.ab", "new a");
    Put("out_tmp/fresh/x.ab", "x");
    Put("out_tmp/fresh/deep/y.ab", "y");
    Put("out_tmp/top.ab", "top");
    // A folder out/ lacks but whose copies in out_tmp/ are not exactly the names: moved file by file.
    Put("out_tmp/mixed/m.ab", "m");
    // This file is not among the names, so moving the folder whole would carry it into out/.
    Put("out_tmp/mixed/stray.ab", "left over by another update");
    std::string failed;
    ASSERT_TRUE(Installer().CopyOutTmpFile({"old/a.ab", "fresh/x.ab", "fresh/deep/y.ab", "top.ab", "mixed/m.ab"}, failed))
        << failed;
    EXPECT_EQ(Get("out/old/a.ab"), "new a");
    EXPECT_EQ(Get("out/old/keep.ab"), "kept");
    EXPECT_EQ(Get("out/fresh/x.ab"), "x");
    EXPECT_EQ(Get("out/fresh/deep/y.ab"), "y");
    EXPECT_EQ(Get("out/top.ab"), "top");
    EXPECT_EQ(Get("out/mixed/m.ab"), "m");
    EXPECT_EQ(Get("out/mixed/stray.ab"), "(none)");
    // The fresh folder held exactly the listed names, deep/y.ab included, so it was moved as a
    // whole and nothing of it stays behind.
    EXPECT_FALSE(fs::exists(dir_ / "out_tmp/fresh"));
}

TEST_F(UpdateInstallerTest, ACopyMovedInByAnInterruptedInstallCountsOnlyWhenItIsTheVerifiedFile) {
    Listed({{"a/one.ab", "one"}, {"a/two.ab", "two"}});
    Put("out/a/one.ab", "one");  // moved in before the crash
    Put("out_tmp/a/two.ab", "two");
    std::string failed;
    ASSERT_TRUE(Installer().CopyOutTmpFile({"a/one.ab", "a/two.ab"}, failed)) << failed;
    EXPECT_EQ(Get("out/a/two.ab"), "two");

    Put("out/a/one.ab", "torn");
    // The first install moved this copy away, so it is put back. Now only one.ab can fail: it has
    // no copy in out_tmp/, and "torn" does not have the CRC listed for "one".
    Put("out_tmp/a/two.ab", "two");
    EXPECT_FALSE(Installer().CopyOutTmpFile({"a/one.ab", "a/two.ab"}, failed));
    EXPECT_EQ(failed, "a/one.ab");
}

}  // namespace
}  // namespace vorn::test
