// The exit statuses scripts and CI branch on: usage mistakes of the three programs, and how a vorn-shell
// run ends (a good boot, a package that cannot be read, a CDN that cannot be reached).
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "app/ExitStatus.h"
#include "integration/StartupRoad.h"

#if !defined(VORN_DEVSERVER)
#error "the exit statuses of vorn-devserver are checked too"
#endif

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadOutput(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExitStatus, UsageMistakesAndVersionAreTheSameOnEveryTool) {
    const fs::path work = fs::temp_directory_path() / ("vorn-exit-" + std::to_string(::getpid()));
    fs::create_directories(work);
    struct Case {
        std::vector<std::string> argv;
        int code;
        std::string output;  // a piece of what the program printed
    };
    const std::string missing = (work / "missing.apk").string();
    const std::vector<Case> cases = {
        {{VORN_SHELL, "--version"}, 0, "vorn-shell "},
        {{VORN_PACK, "--version"}, 0, "vorn-pack "},
        {{VORN_DEVSERVER, "--version"}, 0, "vorn-devserver "},
        // CLI11 has its own code for an unknown option (109); all three say usage instead.
        {{VORN_SHELL, "--packge", missing}, 2, "--packge"},
        {{VORN_PACK, "--bogus"}, 2, "--bogus"},
        {{VORN_DEVSERVER, "--bogus"}, 2, "--bogus"},
        {{VORN_SHELL, "--frames", "many", "--package", missing}, 2, "'many' is not a number"},
        {{VORN_SHELL, "--help"}, 0, "Exit status: 0"},
        // Said in one line before anything runs, and nothing is written to a data directory.
        {{VORN_SHELL, "--package", missing, "--data", (work / "data").string()}, 2,
         "vorn-shell: --package " + missing + " cannot be read: No such file or directory\n"},
        {{VORN_SHELL, "--package", work.string()}, 2, "is a directory, not a package archive"},
        {{VORN_SHELL, "--virtual-time", "--frames", "10"}, 2, "vorn-shell: no --package given"},
        {{VORN_SHELL, "--data", "", "--package", missing}, 2, "vorn-shell: --data is empty"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const fs::path output = work / ("run-" + std::to_string(i) + ".log");
        const int code = RunProgram(c.argv, output, 60s);
        const std::string text = ReadOutput(output);
        std::string line;
        for (const auto& a : c.argv) line += a + " ";
        EXPECT_EQ(code, c.code) << line << "\n" << text;
        EXPECT_NE(text.find(c.output), std::string::npos) << line << "\n" << text;
    }
    EXPECT_FALSE(fs::exists(work / "data"));
    std::error_code ec;
    fs::remove_all(work, ec);
}

using ExitStatusRoad = StartupRoad;

// One devserver and one pack for every run; each run has a fresh data directory. The runs go in this
// order because the unreachable CDN's rules stay on the server.
TEST_F(ExitStatusRoad, EachWayARunEndsHasItsOwnStatus) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    struct Case {
        std::string name;
        fs::path package;                   // empty: the packed package
        std::optional<nlohmann::json> rules;  // added to the devserver before the run
        int code;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"wrong package path", work_ / "no-such.apk", std::nullopt, app::kExitUsage,
         "vorn-shell: --package " + (work_ / "no-such.apk").string() + " cannot be read"},
        {"good run", {}, std::nullopt, app::kExitOk, "vorn-shell: FirstInit after "},
        {"unreachable CDN", {},
         nlohmann::json::array({{{"name", "main down"}, {"host", "cdn.vorn.test"}, {"reset", true}},
                                {{"name", "backup down"}, {"host", "cdn-bak.vorn.test"}, {"reset", true}}}),
         app::kExitBoot, "vorn-shell: FirstInit was not reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rules) {
            for (const auto& rule : *c.rules) ASSERT_TRUE(server_->AddRules(rule));
        }
        package_ = c.package;
        data_ = work_ / ("data-" + std::to_string(&c - cases.data()));
        // The good run reaches "FirstInit" in about 150 frames; the unreachable CDN's run ends here still retrying.
        const ShellRun run = RunShell(600);
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        EXPECT_TRUE(run.Has(c.output)) << run.output;
        if (c.code == app::kExitUsage) {
            EXPECT_FALSE(fs::exists(data_)) << "a usage error wrote the data directory";
        }
    }
}

}  // namespace
}  // namespace vorn::test
