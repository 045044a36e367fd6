// The game's background download survives vorn-shell being killed: killed at several moments of the
// download (before the first file is stored, with some stored, with most stored), each restart goes on with
// what is missing, and the run that finishes leaves out/ equal to the server's version byte for byte, the
// content marked complete. No kill leaves a torn file under a listed name or a list that names a file
// the disk does not hold.
#include <signal.h>

#include <chrono>
#include <thread>

#include "integration/StartupRoad.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using BackgroundDownloadKillRoad = StartupRoad;

constexpr auto kSlowFile = 300ms;

TEST_F(BackgroundDownloadKillRoad, KilledDuringTheDownloadTheRestartsEndWithTheServersVersion) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::set<std::string> background = BackgroundFiles();
    ASSERT_GT(background.size(), 5u) << "needs more files than one round of parallel downloads";
    const FileList full = ParseFileList(ReadText(packed_ / "cdn" / newVersion_ / "filelist.txt"));
    ASSERT_TRUE(server_->AddRules(nlohmann::json{
        {"name", "slow background"}, {"path", "/" + newVersion_ + "/lib/text/story_*"}, {"delay_ms", kSlowFile.count()}}));
    auto stored = [&] {
        std::size_t n = 0;
        for (const auto& name : background) n += fs::exists(OutDir() / name) ? 1 : 0;
        return n;
    };

    // Kill points: files stored by the background download (0: as soon as the game has started).
    const std::size_t killAt[] = {0, 2, background.size() - 2};
    int run = 0;
    for (const std::size_t at : killAt) {
        SCOPED_TRACE("kill " + std::to_string(run));
        const fs::path log = work_ / ("killed-" + std::to_string(run++) + ".log");
        auto shell = LaunchShell(1'000'000'000, log);
        ASSERT_TRUE(shell && shell->started());
        const auto deadline = std::chrono::steady_clock::now() + 90s;
        auto due = [&] {
            if (at == 0) return ReadText(log).find("LuaStart FirstInit") != std::string::npos;
            return stored() >= at;
        };
        while (!due() && shell->running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(shell->running()) << "vorn-shell ended before the kill";
        shell->Kill(SIGKILL);

        // Whatever the moment: every stored file is whole, and the list names only files on the disk.
        for (const auto& name : background)
            if (fs::exists(OutDir() / name)) EXPECT_EQ(FileCrc(OutDir() / name), full.at(name)) << name;
        for (const auto& [name, crc] : OutList()) EXPECT_EQ(FileCrc(OutDir() / name), crc) << name;
        EXPECT_NE(ReadText(OutDir() / "initPack.txt"), "1");
    }

    std::this_thread::sleep_for(kSlowFile + 200ms);  // answers to the killed run land before the mark
    // At full speed: the last run has a fixed number of frames on the virtual clock.
    ASSERT_TRUE(server_->ClearRules());
    const std::size_t mark = RequestCount();
    const ShellRun last = RunShell();
    ASSERT_EQ(last.exitCode, 0);
    EXPECT_TRUE(last.Has("LuaStart background: done, "));
    // Only what was not stored yet was fetched again (and each once).
    for (const auto& [name, times] : Delivered(mark)) EXPECT_EQ(times, 1) << name;

    // out/ holds the server's version: every file the version lists beyond the package, byte for byte.
    const FileList package = PackageList();
    const FileList out = OutList();
    for (const auto& [name, crc] : full) {
        const auto inPackage = package.find(name);
        if (inPackage != package.end() && inPackage->second == crc) continue;
        EXPECT_TRUE(ReadText(OutDir() / name) == ReadText(packed_ / "cdn" / newVersion_ / name)) << name;
        EXPECT_EQ(out.count(name) ? out.at(name) : "", crc) << name;
    }
    for (fs::recursive_directory_iterator it(OutDir()), end; it != end; ++it)
        EXPECT_NE(it->path().extension(), ".part") << it->path();
    EXPECT_EQ(ReadText(OutDir() / "version.txt"), "version=" + newVersion_);
    EXPECT_EQ(ReadText(OutDir() / "initPack.txt"), "1");
}

}  // namespace
}  // namespace vorn::test
