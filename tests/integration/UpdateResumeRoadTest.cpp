// The start-up road survives vorn-shell being killed in the middle of the update: the next start reuses
// every copy verified before the kill and fetches only the rest.
#include <signal.h>

#include <chrono>
#include <thread>

#include "integration/StartupRoad.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using UpdateResumeRoad = StartupRoad;

constexpr auto kSlowFile = 400ms;

// Finished copies in the temporary directory: those with the listed CRC (a download still being written
// is written in place and has not got it yet).
std::set<std::string> FinishedCopies(const fs::path& dir, const FileList& server) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = fs::relative(it->path(), dir, ec).generic_string();
        if (server.count(name) && FileCrc(it->path()) == server.at(name)) names.insert(name);
    }
    return names;
}

TEST_F(UpdateResumeRoad, KilledMidUpdateTheRestartReusesVerifiedCopies) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::set<std::string> changed = ChangedFiles();
    const FileList server = ServerList();
    ASSERT_GT(changed.size(), 5u) << "needs more files than one round of parallel downloads";
    ASSERT_TRUE(server_->AddRules(
        nlohmann::json{{"name", "slow content"}, {"path", "/" + newVersion_ + "/*.ab"}, {"delay_ms", kSlowFile.count()}}));

    // Killed once the first copies are verified, while the others are still on their way.
    {
        auto shell = LaunchShell(1'000'000'000, work_ / "killed.log");
        ASSERT_TRUE(shell && shell->started());
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (FinishedCopies(OutTmpDir(), server).size() < 2 && shell->running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        ASSERT_TRUE(shell->running()) << "vorn-shell ended before the kill";
        shell->Kill(SIGKILL);
    }
    const std::set<std::string> verified = FinishedCopies(OutTmpDir(), server);
    ASSERT_GE(verified.size(), 2u);
    ASSERT_LT(verified.size(), changed.size());
    for (const auto& name : verified) ASSERT_TRUE(changed.count(name)) << name;
    EXPECT_TRUE(ReadRun(work_ / "killed.log", -1).Has("need download: " + std::to_string(changed.size())));

    // The killed run's delayed answers land in the request log before the restart is counted.
    std::this_thread::sleep_for(kSlowFile + 300ms);
    ASSERT_TRUE(server_->ClearRules());
    const std::size_t mark = RequestCount();

    const ShellRun restart = RunShell();
    ASSERT_EQ(restart.exitCode, 0);
    for (const auto& name : verified) EXPECT_TRUE(restart.Has("download pass by: " + name)) << name;
    EXPECT_TRUE(restart.Has("LuaStart FirstInit: content " + newVersion_));
    EXPECT_TRUE(restart.Has("LuaStart game: sent "));
    // The rest of the update, and after it the game's background download of everything else.
    std::map<std::string, int> rest;
    for (const auto& name : changed)
        if (!verified.count(name)) rest[name] = 1;
    for (const auto& name : BackgroundFiles()) rest[name] = 1;
    EXPECT_EQ(Delivered(mark), rest);
    for (const auto& f : Fetches(mark)) EXPECT_FALSE(verified.count(f.name)) << f.name << " fetched again";

    EXPECT_FALSE(fs::exists(OutTmpDir()));
    const FileList out = OutList();
    for (const auto& name : changed) {
        EXPECT_EQ(out.count(name) ? out.at(name) : "", server.at(name)) << name;
        EXPECT_EQ(FileCrc(OutDir() / name), server.at(name)) << name;
    }
}

}  // namespace
}  // namespace vorn::test
