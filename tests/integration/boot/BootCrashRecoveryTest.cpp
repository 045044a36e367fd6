// The hot update survives being killed: vorn-shell is started on an update of a few hundred files and killed
// with SIGKILL at random moments (while downloading, while installing into out/, while the list is written),
// then started again, until an update finishes. The finished out/ must equal the server's version byte for
// byte, and copies verified before a kill must be reused ("download pass by"), never fetched again.
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "BootRun.h"
#include "engine/core/Settings.h"
#include "engine/text/Str.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/content/FileList.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 300;
constexpr int kKillsPerVersion = 10;

std::string ReadWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> lines;
    std::ifstream in(p, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool HasLineEndingWith(const std::vector<std::string>& lines, const std::string& end) {
    for (const auto& l : lines)
        if (engine::Str::EndsWith(l, end)) return true;
    return false;
}

// Names below `dir` (relative, "/" separators), optionally only those ending with `suffix`.
std::set<std::string> FilesBelow(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.insert(fs::relative(it->path(), dir, ec).generic_string());
    }
    return names;
}

class BootCrashRecovery : public BootRun {
protected:
    // Starts vorn-shell on the package; its log goes to `logFile` (stderr is unbuffered, so lines written
    // before a kill are kept).
    pid_t Launch(const fs::path& logFile) {
        const std::string shell = std::string(VORN_BINARY_DIR) + "/app/vorn-shell";
        const std::string package = (caseDir_ / "package.zip").string();
        const std::string data = (caseDir_ / "data").string();
        const std::string settings = (caseDir_ / "settings.toml").string();
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execl(shell.c_str(), shell.c_str(), "--package", package.c_str(), "--data", data.c_str(), "--settings",
                    settings.c_str(), "--fps", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }
    void WriteSettings() {
        const auto& s = engine::Settings::Current();
        std::string resolve;
        for (const auto& entry : s.GetStringArray("net.http.resolve")) resolve += "\"" + entry + "\",";
        std::ofstream(caseDir_ / "settings.toml") << "[net.http]\nca_file = \"" << s.GetString("net.http.ca_file")
                                                   << "\"\nresolve = [" << resolve << "]\n";
    }
};

TEST_F(BootCrashRecovery, KilledAtRandomMomentsTheUpdateEndsWithTheServersVersion) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto randomContent = [&] {
        std::string content(512 + rng() % 6000, '\0');
        for (char& c : content) c = static_cast<char>(rng());
        return content;
    };

    BootPackage package;
    package.gameDefine = "id=vorn_apk\nplatform=1\nupdate_url=" + MainRoot() + "\n";
    WritePackage((caseDir_ / "package.zip").string(), package);
    ASSERT_FALSE(HasFatalFailure());
    WriteSettings();
    Cdn("check.txt", "");
    // Downloads a little slower than loopback, so the kills spread over the whole update.
    server_->AddRules(nlohmann::json::array({{{"path", "/*.ab"}, {"delay_ms", 8}}}));

    const fs::path out = caseDir_ / "data/out";
    const fs::path tmp = caseDir_ / "data/out_tmp";
    std::map<std::string, std::string> files;      // the server's current version
    std::map<std::string, std::string> installed;  // what out/ held when the last update finished
    std::string installedList;
    int kills = 0, passedBy = 0;
    long long wholeRunMs = 1000;
    std::map<std::string, int> killsByMoment;

    // Versions one after the other: a first install of a few hundred files, then updates that each
    // change a third of them and add some.
    for (const std::string version : {"1.1.0", "1.2.0", "1.3.0"}) {
        SCOPED_TRACE("version " + version);
        if (files.empty()) {
            for (int i = 0; i < kFiles; ++i) files[(i % 2 ? "lib/" : "ui/atlas/") + std::to_string(i) + ".ab"] = randomContent();
        } else {
            int i = 0;
            for (auto& [name, content] : files)
                if (i++ % 3 == 0) content = randomContent();
            for (int k = 0; k < kFiles / 10; ++k) files["lib/new/" + std::to_string(k) + ".ab"] = randomContent();
        }
        std::vector<FileListEntry> entries;
        for (const auto& [name, content] : files) {
            entries.push_back({name, FirstUtil::CrcText(std::span<const std::uint8_t>(
                                         reinterpret_cast<const std::uint8_t*>(content.data()), content.size())),
                               FileList::SizeInKB(content.size())});
            Cdn(version + "/" + name, content);
        }
        const std::string finalList = FileList::Write(entries);  // names in order, as the out list is written
        Cdn(version + "/filelist.txt", finalList + "lua_main.ab\t00000000\t1\n");
        Cdn(version + "/basefilelist_little.txt", finalList);
        Cdn("version.txt", version + "\n");
        std::set<std::string> changed;
        for (const auto& [name, content] : files) {
            const auto old = installed.find(name);
            if (old == installed.end() || old->second != content) changed.insert(name);
        }
        const std::size_t toFetch = changed.size();

        // Copies are written in place, so a kill mid-body leaves a partial one: only whole, right copies count.
        auto verifiedCopies = [&] {
            std::set<std::string> names;
            for (const auto& name : FilesBelow(tmp))
                if (files.count(name) && ReadWhole(tmp / name) == files[name]) names.insert(name);
            return names;
        };
        // Verified copies, also those an interrupted install already moved into out/.
        auto verifiedAnywhere = [&] {
            std::set<std::string> names = verifiedCopies();
            if (fs::exists(tmp)) {
                for (const auto& name : changed)
                    if (ReadWhole(out / name) == files[name]) names.insert(name);
            }
            return names;
        };

        bool finished = false;
        for (int run = 0; !finished && run <= kKillsPerVersion; ++run) {
            const bool lastRun = run == kKillsPerVersion;
            // Copies verified before this run: every one must be reused, none fetched again.
            const std::set<std::string> verified = verifiedAnywhere();
            for (const auto& name : verified) {
                ASSERT_TRUE(ReadWhole(tmp / name) == files[name] || ReadWhole(out / name) == files[name]) << name;
            }
            const bool listAlreadyFinal = ReadWhole(out / "filelist.txt") == finalList;

            const fs::path logFile = caseDir_ / ("run" + version + "-" + std::to_string(run) + ".log");
            // Every kind of moment in turn, each with its own random point.
            const int moment = run % 4;
            const std::size_t left = toFetch > verified.size() ? toFetch - verified.size() : 1;
            const std::size_t target = verified.size() + 1 + rng() % (left > 2 ? left - 2 : 1);
            const auto delay = std::chrono::microseconds(rng() % 20000);
            const auto anyDelay = std::chrono::milliseconds(rng() % std::max<long long>(50, wholeRunMs));
            const pid_t pid = Launch(logFile);
            ASSERT_GT(pid, 0);
            const auto start = Clock::now();
            auto sawInstall = Clock::time_point{};
            bool killed = false;
            for (;;) {
                if (HasLineEndingWith(Lines(logFile), "download all done.")) {
                    finished = true;
                    wholeRunMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
                    break;
                }
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) FAIL() << "vorn-shell ended early:\n" << ReadWhole(logFile);
                ASSERT_LT(Clock::now() - start, std::chrono::seconds(90)) << ReadWhole(logFile);
                bool now = false;
                if (!lastRun) {
                    switch (moment) {
                        case 0:  // while downloading: once a number of copies is verified
                            now = verifiedCopies().size() >= target;
                            break;
                        case 1:  // while installing: a little after the last copy is verified
                            if (sawInstall == Clock::time_point{} && verifiedCopies().size() >= toFetch)
                                sawInstall = Clock::now();
                            now = sawInstall != Clock::time_point{} && Clock::now() - sawInstall >= delay;
                            break;
                        case 2:  // while the list is written
                            now = fs::exists(out / "filelist.txt.installing");
                            break;
                        default:  // any moment of a run as long as the last whole one
                            now = Clock::now() - start >= anyDelay;
                            break;
                    }
                }
                if (now) {
                    ::kill(pid, SIGKILL);
                    killed = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (!killed) ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            if (killed) {
                // Whatever the moment, each out/ file is either what was installed or the new version.
                for (const auto& [name, content] : files) {
                    const bool present = fs::exists(out / name);
                    const auto old = installed.find(name);
                    if (!present) {
                        EXPECT_TRUE(old == installed.end()) << "lost " << name;
                        continue;
                    }
                    const std::string now = ReadWhole(out / name);
                    EXPECT_TRUE(now == content || (old != installed.end() && now == old->second))
                        << "torn " << name << " after a kill while " << moment;
                }
                const std::string list = ReadWhole(out / "filelist.txt");
                EXPECT_TRUE(list == installedList || list == finalList) << "torn list after a kill while " << moment;
                ++kills;
                ++killsByMoment[moment == 0 ? "downloading" : moment == 1 ? "installing" : moment == 2 ? "list" : "any"];
            }

            const auto lines = Lines(logFile);
            for (const auto& name : verified) {
                EXPECT_FALSE(HasLineEndingWith(lines, "download file:" + name)) << "run " << run << " fetched again " << name;
                if (finished && !listAlreadyFinal) {
                    EXPECT_TRUE(HasLineEndingWith(lines, "download pass by: " + name)) << "run " << run << " " << name;
                }
            }
            for (const auto& l : lines) passedBy += engine::Str::Contains(l, "download pass by: ") ? 1 : 0;
        }
        ASSERT_TRUE(finished) << "no run finished the update";

        // out/ holds exactly the server's files, byte for byte, the boot's own texts and the new list.
        std::set<std::string> expected = {"filelist.txt", "version.txt", "initPack.txt", "packversion.txt"};
        for (const auto& [name, content] : files) {
            expected.insert(name);
            EXPECT_EQ(ReadWhole(out / name), content) << name;
        }
        EXPECT_EQ(FilesBelow(out), expected);
        EXPECT_EQ(ReadWhole(out / "filelist.txt"), finalList);
        EXPECT_FALSE(fs::exists(tmp));
        installed = files;
        installedList = finalList;
    }
    EXPECT_GT(kills, 0);
    EXPECT_GT(passedBy, 0);
    std::string summary;
    for (const auto& [m, n] : killsByMoment) summary += m + ":" + std::to_string(n) + " ";
    std::printf("crash recovery: %d kills (%s), %d copies passed by\n", kills, summary.c_str(), passedBy);
}

}  // namespace
}  // namespace vorn::test
