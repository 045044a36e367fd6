// Where the boot reads its files: the out copy or the package copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/boot/UpdateWork.h"

namespace {

namespace fs = std::filesystem;
using vorn::FirstResource;
using vorn::FirstUtil;

// Checks which copy of a file the boot reads, how the file lists are parsed and when an out
// directory counts as older than the package. The path methods return a URL and set isLocal to
// true when it points into the package. They depend on static state in FirstUtil and
// FirstResource, so SetUp resets both, and a test loads its out list with InitSdFileList before it
// asks for a bundle's path.
class BootPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("vorn-bootpaths-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out/Android/lib/ttffont");
        std::ofstream(dir_ / "out/Android/lib/ttffont/gamefont.ab") << "bundle";
        std::ofstream(dir_ / "out/gameDefine.txt") << "id=1";
        auto& facts = engine::Application::facts();
        facts.persistentDataPath = dir_.string();
        // No such package has to exist, because the tests compare only the URL text.
        facts.packagePath = "/pkg/app.zip";
        FirstUtil::ResetState();
        FirstResource::ResetState();
        FirstUtil::platform = "Android";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(BootPathsTest, BundleNeedsTheOutListAndTheFile) {
    vorn::UpdateWork work;
    bool isLocal = false;
    // Present in out/ but not in the out list: the package copy.
    FirstResource::InitSdFileList("");
    // The short name gains the platform folder and the ".ab" ending: "lib/ttffont/gamefont"
    // becomes "Android/lib/ttffont/gamefont.ab".
    EXPECT_EQ(work.GetPath("lib/ttffont/gamefont", isLocal), "jar:file:///pkg/app.zip!/assets/Android/lib/ttffont/gamefont.ab");
    EXPECT_TRUE(isLocal);
    // Listed under the platform-prefixed name and present: the out copy.
    FirstResource::InitSdFileList("Android/lib/ttffont/gamefont.ab\t0badc0de\t1\n");
    EXPECT_EQ(work.GetPath("lib/ttffont/gamefont", isLocal),
              "file:///" + (dir_ / "out/Android/lib/ttffont/gamefont.ab").string());
    EXPECT_FALSE(isLocal);
    // Listed but missing on disk: the package copy.
    FirstResource::InitSdFileList("Android/firstui/loadingview.ab\t0badc0de\t1\n");
    EXPECT_TRUE(work.GetPath("firstui/loadingview", isLocal).starts_with("jar:file://"));
    EXPECT_TRUE(isLocal);
}

TEST_F(BootPathsTest, PlainFilesNeedOnlyToBePresentAndUnsafeNamesAreRefused) {
    vorn::UpdateWork work;
    // Starts as true, so the false expected below must have been written by the call.
    bool isLocal = true;
    EXPECT_EQ(work.GetPathNoTarget("gameDefine.txt", isLocal), "file:///" + (dir_ / "out/gameDefine.txt").string());
    EXPECT_FALSE(isLocal);
    EXPECT_EQ(work.GetPathNoTarget("version.txt", isLocal), "jar:file:///pkg/app.zip!/assets/version.txt");
    EXPECT_TRUE(isLocal);
    // A parent step, an absolute path, a backslash and a "." segment. Each must give a package URL
    // that doesn't carry the unsafe part.
    for (const char* bad : {"../gameDefine.txt", "/etc/passwd", "a\\b.txt", "a/./b"}) {
        const std::string url = work.GetPathNoTarget(bad, isLocal);
        EXPECT_EQ(url.find("passwd"), std::string::npos) << bad;
        EXPECT_EQ(url.find(".."), std::string::npos) << bad;
        EXPECT_TRUE(isLocal) << bad;
    }
    EXPECT_EQ(work.GetPath("../../x", isLocal).find(".."), std::string::npos);
}

TEST(FileListDictionaryTest, TwoPiecesKeepTheSizeAndUnsafeNamesAreDropped) {
    FirstResource::ResetState();
    FirstResource::InitAppFileList("a.ab\t11111111\t5\nb.ab\t22222222\tlots\n");
    // Only the first line gets in: it has a name and a hash, and the size may be left out. Of the
    // others, two have unsafe names, one has four pieces and one has no name.
    FirstResource::InitSdFileList("a.ab\t33333333\n../x.ab\t44444444\t1\n/abs.ab\t5\t1\nc.ab\t6\t2\t9\n\tempty\t1\n");
    EXPECT_EQ(FirstResource::GetFileSize("a.ab"), 5);  // the two-piece line left the size alone
    EXPECT_EQ(FirstResource::GetFileSize("b.ab"), 0);  // unparsable size
    EXPECT_EQ(FirstResource::SdFileDic()->at("a.ab"), "33333333");
    EXPECT_EQ(FirstResource::SdFileDic()->size(), 1u);  // unsafe, four-piece and empty-name lines ignored
    EXPECT_TRUE(FirstResource::ContainSd("a.ab"));
    EXPECT_FALSE(FirstResource::ContainSd("../x.ab"));
    // Loading a list replaces the previous out list, so an empty text clears it.
    FirstResource::InitSdFileList("");
    EXPECT_TRUE(FirstResource::SdFileDic()->empty());
    EXPECT_EQ(FirstResource::GetFileSize("a.ab"), 5);  // sizes are only ever added to
}

TEST(OutVersionTest, OlderIsANumericComparisonOfTheDottedVersion) {
    struct Case {
        const char* outLine;
        const char* pack;
        bool older;
    };
    // The first part that differs decides, so 1.1 is above 1.0.500 although its third part is
    // missing. A missing part counts as 0, which makes 1.0 equal to 1.0.000. An empty or
    // unreadable version is older even than 1.0.0, and the "version=" prefix is optional.
    for (const Case c : {Case{"version=1.0.9", "1.0.10", true}, Case{"version=1.0.10", "1.0.9", false},
                         Case{"1.0.10", "1.0.10", false}, Case{"version=1.1", "1.0.500", false},
                         Case{"", "1.0.000", true}, Case{"version=abc", "1.0.0", true},
                         Case{"version=1.0", "1.0.000", false}}) {
        EXPECT_EQ(vorn::UpdateWork::IsOutContentOlder(c.outLine, c.pack), c.older) << c.outLine << " vs " << c.pack;
    }
}

}  // namespace
