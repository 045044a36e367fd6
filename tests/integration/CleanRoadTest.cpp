// The start-up road with nothing going wrong, twice on one data directory: the first run hot-updates the
// package's content to the CDN's version, starts the game, and the game's background download fetches the
// rest and marks the content complete; the second finds everything in place without fetching the lists.
#include <cstdio>
#include <map>
#include <set>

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

// The scripts' game session, seen from both ends: the lines LuaStart logs and what the game server
// recorded about the run.
void ExpectGameSession(const ShellRun& run, const std::vector<nlohmann::json>& records) {
    // The login leads to the server list, the link and its handshake, in this order (the tile the
    // scripts load meanwhile comes at its own pace).
    std::size_t last = run.output.find("LuaStart FirstInit: content ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(run.output.find("LuaStart asset: ", last), std::string::npos);
    for (const char* line : {"LuaStart login: code 1 ", "LuaStart server: game.vorn.test 8001", "LuaStart connected",
                             "LuaStart handshake: guid ", "LuaStart game: sent "}) {
        const auto at = run.output.find(line, last);
        EXPECT_NE(at, std::string::npos) << "missing after the line before: " << line;
        if (at != std::string::npos) last = at;
    }
    int sent = -1, back = -1, beats = -1, answers = -1;
    const auto summary = run.output.find("LuaStart game: sent ");
    ASSERT_NE(summary, std::string::npos);
    ASSERT_EQ(std::sscanf(run.output.c_str() + summary, "LuaStart game: sent %d packets, %d came back, %d heartbeats, %d answers",
                          &sent, &back, &beats, &answers),
              4);
    EXPECT_GT(sent, 0);
    EXPECT_EQ(back, sent);
    EXPECT_GT(beats, 0);
    EXPECT_EQ(answers, beats);
    EXPECT_EQ(run.Count("LuaStart packet back: "), back);
    EXPECT_EQ(run.Count("LuaStart heartbeat back "), answers);
    EXPECT_FALSE(run.Has("[Error] LuaStart"));
    // The game scene: every tile the small content has laid out on the map (the rest stay plain).
    EXPECT_TRUE(run.Has("LuaStart scene: 12 of 12 terrain tiles laid out"));
    EXPECT_TRUE(run.Has("LuaStart scene: built"));

    // The server saw one link: the connect frame, every packet intact, every heartbeat, and the close.
    std::map<std::string, int> kinds;
    std::set<long long> links;
    std::string guid;
    for (const auto& r : records) {
        ++kinds[r.value("kind", "")];
        links.insert(r.value("link", 0LL));
        if (r.value("kind", "") == "connect") guid = r.value("guid", "");
        if (r.value("kind", "") == "data") {
            EXPECT_TRUE(r.value("checksumOk", false)) << r.dump();
        }
    }
    EXPECT_EQ(links.size(), 1u);
    EXPECT_EQ(kinds["connect"], 1);
    EXPECT_EQ(kinds["data"], sent);
    EXPECT_EQ(kinds["ping"], beats);
    EXPECT_EQ(kinds["bad"], 0);
    EXPECT_EQ(kinds["closed"], 1);
    EXPECT_FALSE(guid.empty());
    EXPECT_TRUE(run.Has("LuaStart handshake: guid " + guid)) << "the server's guid " << guid;
}

TEST_F(CleanRoad, FirstRunHotUpdatesAndStartsTheGameSecondRunDownloadsNothing) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::set<std::string> changed = ChangedFiles();
    ASSERT_FALSE(changed.empty());
    ASSERT_NE(newVersion_, packVersion_);

    const ShellRun first = RunShell();
    ASSERT_EQ(first.exitCode, 0);
    const auto firstGame = StateLines("game.jsonl");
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
    ExpectGameSession(first, firstGame);
    // The tile the scripts load is the hot-updated one.
    const auto tileBytes = std::filesystem::file_size(work_ / "source" / "overlays" / newVersion_ / "terrain" / "tile_0000.bytes");
    EXPECT_TRUE(first.Has("LuaStart asset: Lib/Terrain/tile_0000 (" + std::to_string(tileBytes) + " bytes)"));

    // Exactly the changed files and the background-only ones came from the main host, each once; the backup
    // host was not needed.
    const std::set<std::string> background = BackgroundFiles();
    ASSERT_FALSE(background.empty());
    std::map<std::string, int> once;
    for (const auto& name : changed) once[name] = 1;
    for (const auto& name : background) once[name] = 1;
    EXPECT_EQ(Delivered(0, "cdn.vorn.test"), once);
    EXPECT_EQ(Fetches().size(), once.size());
    const std::string done = std::to_string(background.size()) + "/" + std::to_string(background.size()) + " files";
    EXPECT_TRUE(first.Has("LuaStart background: done, " + done));
    // Installed: the out list names the new CRCs of everything the update brought, the temporary copies went.
    const FileList server = ServerList();
    const FileList out = OutList();
    for (const auto& name : changed) {
        EXPECT_EQ(out.count(name) ? out.at(name) : "", server.at(name)) << name;
        EXPECT_EQ(FileCrc(OutDir() / name), server.at(name)) << name;
    }
    const FileList fullList = ParseFileList(ReadText(packed_ / "cdn" / newVersion_ / "filelist.txt"));
    for (const auto& name : background) {
        EXPECT_EQ(out.count(name) ? out.at(name) : "", fullList.at(name)) << name;
        EXPECT_EQ(FileCrc(OutDir() / name), fullList.at(name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(OutTmpDir()));
    EXPECT_EQ(ReadText(OutDir() / "version.txt"), "version=" + newVersion_);
    EXPECT_EQ(ReadText(OutDir() / "initPack.txt"), "1");

    const std::size_t mark = RequestCount();
    const std::size_t gameMark = StateLines("game.jsonl").size();
    const ShellRun second = RunShell();
    ASSERT_EQ(second.exitCode, 0);
    const auto allGame = StateLines("game.jsonl");
    EXPECT_FALSE(second.Has("create out dir"));
    EXPECT_TRUE(second.Has("PackVersion match ok"));
    // The content is marked complete: the version check ends the update without the lists.
    ExpectBootInOrder(second, {"3,Version:" + newVersion_, "4,VersionFinish:" + newVersion_, "9,LoadScene:",
                               "112,InitFileDicFinish"});
    EXPECT_EQ(second.Step("5,filelist:"), -1);
    EXPECT_EQ(ListFetches(mark), 0);
    EXPECT_TRUE(second.Has("LuaStart background: done, 0/0 files"));
    EXPECT_TRUE(second.Has("LuaStart FirstInit: content " + newVersion_));
    ExpectGameSession(second, {allGame.begin() + static_cast<long>(gameMark), allGame.end()});
    EXPECT_TRUE(Fetches(mark).empty());
    EXPECT_EQ(OutList(), out);
    // Nothing went wrong in either run, so nothing reached the collector.
    EXPECT_TRUE(StateLines("forms.jsonl").empty());
}

}  // namespace
}  // namespace vorn::test
