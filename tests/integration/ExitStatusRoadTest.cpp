// The exit statuses scripts and CI branch on: usage mistakes of the three programs, and how a vorn-shell
// run ends (a good boot, a package that cannot be read, a CDN that cannot be reached).
#include <unistd.h>

#include <fstream>
#include <functional>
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

// Runs a table of command lines through RunProgram and checks two things for each: the exit code,
// and a piece of the log that holds both standard output and standard error.
TEST(ExitStatus, UsageMistakesAndVersionAreTheSameOnEveryTool) {
    const fs::path work = fs::temp_directory_path() / ("vorn-exit-" + std::to_string(::getpid()));
    fs::create_directories(work);
    struct Case {
        std::vector<std::string> argv;
        int code;
        std::string output;  // a piece of what the program printed
    };
    const std::string missing = (work / "missing.apk").string();
    const std::string typo = (work / "typo.toml").string();
    std::ofstream(typo) << "[net.http]\nca_fille = \"ca.pem\"\n";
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
        {{VORN_SHELL, "--print-settings", "--settings", typo}, 2,
         typo + ":2: unknown setting net.http.ca_fille (did you mean net.http.ca_file?)"},
        {{VORN_PACK, "--settings", typo, "verify", work.string()}, 2, "did you mean net.http.ca_file?"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const fs::path output = work / ("run-" + std::to_string(i) + ".log");
        // A program that fails to start or outlives the limit gives -1, which no case expects, so
        // a hang shows up as a failed comparison with its log so far.
        const int code = RunProgram(c.argv, output, 60s);
        const std::string text = ReadText(output);
        std::string line;
        for (const auto& a : c.argv) line += a + " ";
        EXPECT_EQ(code, c.code) << line << "\n" << text;
        EXPECT_NE(text.find(c.output), std::string::npos) << line << "\n" << text;
    }
    // Checks the case that passed --data together with a missing package: the refusal has to come
    // before the directory is made.
    EXPECT_FALSE(fs::exists(work / "data"));
    std::error_code ec;
    fs::remove_all(work, ec);
}

using ExitStatusRoad = StartupRoad;
using Json = nlohmann::json;

// The entries of the report's failure list whose address contains `piece`.
std::vector<Json> FailuresAt(const Json& list, std::string_view piece) {
    // Copies the matches in list order, which lets the checks read entries 0, 1 and 2 as
    // successive failures. An entry without "url" counts as an empty address and matches no
    // non-empty piece.
    std::vector<Json> found;
    for (const auto& f : list)
        if (f.value("url", "").find(piece) != std::string::npos) found.push_back(f);
    return found;
}

// One devserver and one pack for every run; each run has a fresh data directory and its own rules.
TEST_F(ExitStatusRoad, EachWayARunEndsHasItsOwnStatusAndReport) {
    // A fatal assertion inside Prepare only returns from Prepare; this wrapper makes it end the
    // test, before any path it sets up is used.
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const fs::path truncated = work_ / "truncated.apk";
    fs::copy_file(packed_ / "package.apk", truncated);
    // The file still exists, so the run gets past the usage check that stops the no-such.apk case
    // and fails in the boot instead: kExitBoot, not kExitUsage.
    fs::resize_file(truncated, fs::file_size(truncated) / 2);
    // A check below captures this by reference, so it has to be declared before the cases and
    // outlive them.
    const std::string tile = "terrain/tile_0000";
    // A case may leave out the trailing members: exitOn is then "first-init" and moreSettings
    // empty. Initialization goes by position, so the English case has to spell out "first-init" to
    // reach moreSettings.
    struct Case {
        std::string name;
        fs::path package;  // empty: the packed package
        Json rules;        // the devserver's rules during the run
        int code;
        std::string output;
        std::function<void(const Json&)> check;  // of the report; none when no report is written
        std::string exitOn = "first-init";
        std::string moreSettings;  // appended to the run's settings file
    };
    const std::vector<Case> cases = {
        {"wrong package path", work_ / "no-such.apk", Json::array(), app::kExitUsage,
         "vorn-shell: --package " + (work_ / "no-such.apk").string() + " cannot be read", nullptr},
        {"good run", {}, Json::array(), app::kExitOk, "vorn-shell: FirstInit after ",
         [](const Json& r) {
             EXPECT_TRUE(r["goal_reached"].get<bool>());
             EXPECT_GT(r["first_init"]["frame"].get<long long>(), 0);
             EXPECT_LT(r["frames"].get<long long>(), 600) << "--exit-on first-init ends the run";
             EXPECT_TRUE(r["update"]["done"].get<bool>());
             EXPECT_GT(r["fetched"]["cdn_files"].get<int>(), 6);
             EXPECT_GT(r["fetched"]["cdn_bytes"].get<long long>(), 0);
             EXPECT_TRUE(r["failures"].empty()) << r["failures"].dump(1);
             EXPECT_GT(r["steps"].size(), 5u);
             EXPECT_EQ(r["script_errors"]["count"].get<int>(), 0);
         }},
        {"update done", {}, Json::array(), app::kExitOk, "vorn-shell: boot step log",
         [](const Json& r) {
             EXPECT_TRUE(r["goal_reached"].get<bool>());
             EXPECT_TRUE(r["update"]["done"].get<bool>());
             EXPECT_EQ(r["update"]["files_done"], r["update"]["files_total"]);
         },
         "update-done"},
        {"a file with the wrong bytes", {}, Json::array({{{"path", "/*/" + tile + "*"}, {"wrong_bytes", true}}}),
         app::kExitBoot, "(main host, attempt 1 of 4): CRC ",
         [&](const Json& r) {
             EXPECT_FALSE(r["goal_reached"].get<bool>());
             EXPECT_LT(r["frames"].get<long long>(), 600) << "a boot stopped for good ends the run";
             EXPECT_TRUE(r["update"]["failed"].get<bool>());
             const auto attempts = FailuresAt(r["update"]["failed_attempts"], tile);
             ASSERT_EQ(attempts.size(), 4u) << r["update"].dump(1);
             for (std::size_t i = 0; i < attempts.size(); ++i) {
                 EXPECT_EQ(attempts[i]["attempt"].get<int>(), static_cast<int>(i) + 1);
                 // Three attempts go to the main host and the fourth to the backup: i = 0, 1, 2
                 // expect "main", i = 3 expects "backup".
                 EXPECT_EQ(attempts[i]["host_role"], i < 3 ? "main" : "backup");
                 EXPECT_NE(attempts[i]["reason"].get<std::string>().find("instead of the listed"), std::string::npos);
             }
         }},
        {"the English texts", {}, Json::array({{{"path", "/*/" + tile + "*"}, {"wrong_bytes", true}}}),
         app::kExitBoot, "vorn-shell: last boot message: Check failed: ",
         [&](const Json& r) {
             EXPECT_EQ(r["last_boot_message"].get<std::string>().rfind("Check failed: ", 0), 0u)
                 << r["last_boot_message"];
         },
         "first-init", "[boot]\nfirst_lang_asset = \"firstLang_en\"\n"},
        {"unreachable CDN", {},
         Json::array({{{"name", "main down"}, {"host", "cdn.vorn.test"}, {"reset", true}},
                      {{"name", "backup down"}, {"host", "cdn-bak.vorn.test"}, {"reset", true}}}),
         app::kExitBoot, "vorn-shell: FirstInit was not reached",
         [](const Json& r) {
             EXPECT_TRUE(r["first_init"].is_null());
             EXPECT_GT(r["telemetry"]["forms_posted"].get<int>(), 0) << "the key-file failures are reported";
             const auto failed = FailuresAt(r["failures"], "check.txt");
             // At least three, because the next lines index up to failed[2]: two tries on the main
             // host, then the backup. Later retries may add more.
             ASSERT_GE(failed.size(), 3u) << r["failures"].dump(1);
             EXPECT_EQ(failed[0]["host"], "cdn.vorn.test");
             EXPECT_EQ(failed[0]["host_role"], "main");
             EXPECT_EQ(failed[1]["attempt"].get<int>(), 2);
             EXPECT_EQ(failed[2]["host"], "cdn-bak.vorn.test");
             EXPECT_EQ(failed[2]["host_role"], "backup");
             EXPECT_FALSE(failed[2]["reason"].get<std::string>().empty());
         }},
        {"version naming a missing root", {},
         Json::array({{{"path", "/version.txt"}, {"respond", {{"status", 200}, {"content_type", "text/plain"},
                                                              {"body", "9.9.999"}}}}}),
         app::kExitBoot, "vorn-shell: FirstInit was not reached",
         [](const Json& r) {
             // The rule answers /version.txt with 9.9.999, so the run asks for files under a root
             // of that name, and the first listed failure there must be a 404.
             const auto failed = FailuresAt(r["failures"], "9.9.999/");
             ASSERT_FALSE(failed.empty()) << r["failures"].dump(1);
             EXPECT_EQ(failed[0]["status"].get<int>(), 404);
         }},
        {"truncated package", truncated, Json::array(), app::kExitBoot, "vorn-shell: FirstInit was not reached",
         [](const Json& r) { EXPECT_FALSE(r["failures"].empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the rules of the case before, so that a wrong-bytes or reset rule does not reach a
        // run that expects a good CDN.
        ASSERT_TRUE(server_->ClearRules());
        if (!c.rules.empty()) ASSERT_TRUE(server_->AddRules(c.rules));
        package_ = c.package;
        // The index comes from the element's address, so c must stay a reference into cases; a
        // copy would give a meaningless number. It names the files of the run: the fifth case, the
        // English texts, gets data-4 and report-4.json.
        const std::size_t index = &c - cases.data();
        data_ = work_ / ("data-" + std::to_string(index));
        const fs::path report = work_ / ("report-" + std::to_string(index) + ".json");
        const fs::path timeline = work_ / ("timeline-" + std::to_string(index) + ".svg");
        shellArgs_ = {"--exit-on", c.exitOn, "--report-json", report.string(), "--boot-timeline", timeline.string()};
        // The good run reaches "FirstInit" in about 150 frames; the unreachable CDN's run ends at the frame limit
        // still retrying. The limit is the roads' usual one: virtual frames wait a millisecond at most for the
        // network, so a tighter one left a loaded machine's update unfinished when the frames ran out.
        const fs::path plainSettings = settingsFile_;
        // The extra text goes into a copy of the plain settings, so the shared file stays
        // unchanged for the following cases. It opens its own TOML table, as it lands after
        // whatever table the plain text ends in.
        if (!c.moreSettings.empty()) {
            settingsFile_ = work_ / ("settings-" + std::to_string(index) + ".toml");
            std::ofstream(settingsFile_) << ReadText(plainSettings) << c.moreSettings;
        }
        const ShellRun run = RunShell();
        // Put back before the checks, because the continue below skips the rest of the body and
        // the next case must start from the plain file.
        settingsFile_ = plainSettings;
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        EXPECT_TRUE(run.Has(c.output)) << run.output;
        // A case without a check expects the run to be refused as a usage error, so there is no
        // report to parse and the later checks do not apply.
        if (!c.check) {
            EXPECT_FALSE(fs::exists(report));
            EXPECT_FALSE(fs::exists(data_)) << "a usage error wrote the data directory";
            continue;
        }
        // With exceptions off, a broken report parses to a discarded value, which is not an
        // object, so the assertion below fails and shows the text instead of a throw ending the
        // test.
        const Json parsed = Json::parse(ReadText(report), nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << ReadText(report);
        EXPECT_EQ(parsed["exit_status"].get<int>(), c.code);
        // A fatal assertion inside the check returns only from the lambda, so the picture is still
        // examined and later cases still run. An ASSERT directly in this loop ends the whole test.
        c.check(parsed);
        // The picture has a row per step and a bar per network request.
        const std::string svg = ReadText(timeline);
        ASSERT_EQ(svg.rfind("<svg ", 0), 0u) << svg;
        std::size_t bars = 0;
        for (auto at = svg.find("<rect x="); at != std::string::npos; at = svg.find("<rect x=", at + 1)) ++bars;
        const std::size_t network = parsed["fetched"]["cdn_files"].get<std::size_t>() +
                                    parsed["telemetry"]["forms_posted"].get<std::size_t>();
        // A lower bound, so rectangles drawn for anything else do not matter: with 10 files
        // fetched and 2 forms posted, 12 are enough and 15 pass too.
        EXPECT_GE(bars, network);
        for (const auto& step : parsed["steps"])
            EXPECT_NE(svg.find(step["name"].get<std::string>()), std::string::npos) << step;
    }
}

}  // namespace
}  // namespace vorn::test
