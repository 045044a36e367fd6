// The start-up road with nothing going wrong, twice on one data directory: the first run hot-updates the
// package's content to the CDN's version and starts the game; the second finds everything in place.
#include "integration/StartupRoad.h"

namespace vorn::test {
namespace {

using CleanRoad = StartupRoad;

// The boot's milestones in the order they must happen, from the version check to the Lua bundles.
void ExpectBootInOrder(const ShellRun& run, const std::vector<std::string>& milestones) {
    int last = -1;
    for (const auto& m : milestones) {
        const int at = run.Step(m);
        EXPECT_GT(at, last) << "step \"" << m << "\" missing or out of order";
        if (at >= 0) last = at;
    }
}

TEST_F(CleanRoad, FirstRunHotUpdatesAndStartsTheGameSecondRunDownloadsNothing) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::set<std::string> changed = ChangedFiles();
    ASSERT_FALSE(changed.empty());
    ASSERT_NE(newVersion_, packVersion_);

    const ShellRun first = RunShell();
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.Has("create out dir " + packVersion_));
    EXPECT_TRUE(first.Has("CheckVer - MyVer:" + packVersion_ + " ServerVer:" + newVersion_ + " Compare:1"));
    EXPECT_TRUE(first.Has("need download: " + std::to_string(changed.size())));
    ExpectBootInOrder(first, {"1,InitWorker", "2,InitCheck:", "3,Version:" + newVersion_, "5,filelist:",
                              "6,basefilelist:", "7,initDownload:" + std::to_string(changed.size()),
                              "8,LoadComplete:", "9,LoadScene:", "10,MainControlAwake:", "112,InitFileDicFinish",
                              "117,ParseLualua/lua_main", "117,ParseLualua/lua_config", "116,CommonFirstLoad"});
    EXPECT_EQ(first.Count("download all done."), 1);
    EXPECT_TRUE(first.Has("LuaStart FirstInit: content " + newVersion_));
    EXPECT_TRUE(first.Has("vorn-shell: FirstInit after "));

    // Exactly the changed files came from the main host, each once; the backup host was not needed.
    std::map<std::string, int> once;
    for (const auto& name : changed) once[name] = 1;
    EXPECT_EQ(Delivered(0, "cdn.vorn.test"), once);
    EXPECT_EQ(Fetches().size(), changed.size());
    // Installed: the out list names the new CRCs of everything the update brought, the temporary copies went.
    const FileList server = ServerList();
    const FileList out = OutList();
    for (const auto& name : changed) {
        EXPECT_EQ(out.count(name) ? out.at(name) : "", server.at(name)) << name;
        EXPECT_EQ(FileCrc(OutDir() / name), server.at(name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(OutTmpDir()));

    const std::size_t mark = RequestCount();
    const ShellRun second = RunShell();
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_FALSE(second.Has("create out dir"));
    EXPECT_TRUE(second.Has("PackVersion match ok"));
    // The boot itself never marks the content complete, so the lists are compared again and nothing differs.
    ExpectBootInOrder(second, {"3,Version:" + newVersion_, "7,initDownload:0", "8,LoadComplete:", "9,LoadScene:",
                               "112,InitFileDicFinish"});
    EXPECT_TRUE(second.Has("LuaStart FirstInit: content " + newVersion_));
    EXPECT_TRUE(Fetches(mark).empty());
    EXPECT_EQ(OutList(), out);
}

}  // namespace
}  // namespace vorn::test
