#pragma once
// One scenario of the start-up road with the real programs: a work directory of its own, a fresh
// vorn-devserver (main host cdn.vorn.test, backup host cdn-bak.vorn.test, telemetry collector, game server),
// the demo content packed with vorn-pack for that server's port, and vorn-shell runs on one data directory.
// What the programs did is read back from vorn-shell's output and the devserver's state files. The work
// directory is removed afterwards unless VORN_ROAD_KEEP is set (for looking at a failed road by hand).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "integration/ChildProcess.h"
#include "support/DevServerProcess.h"

namespace vorn::test {

// What one vorn-shell run printed.
struct ShellRun {
    int exitCode = -1;
    std::string output;              // standard output and error
    std::vector<std::string> steps;  // the boot step log printed at exit, times removed

    bool Has(std::string_view text) const;
    int Count(std::string_view text) const;  // occurrences in the output
    // Index of the first step starting with the prefix, -1 when none does.
    int Step(std::string_view prefix) const;
};

// A GET of a file below the new version's root (the file lists excluded), from the request log.
struct Fetch {
    std::string host;
    std::string name;  // relative to the version root, e.g. "lib/text/story_00.ab"
    int status = 0;
    std::string fault;  // the rule that shaped the answer, "" for the plain file
};

using FileList = std::map<std::string, std::string>;  // name -> CRC text

class StartupRoad : public ::testing::Test {
protected:
    // Generous for the road: the update, the start-up and the scripts' game session take about 150 frames.
    static constexpr long long kFrames = 2400;

    void SetUp() override;
    void TearDown() override;

    // Starts the devserver (rules may be added later through it) and packs the content for its port.
    void Prepare(nlohmann::json rules = nullptr);

    // Runs vorn-shell on the scenario's data directory to its last frame.
    ShellRun RunShell(long long frames = kFrames);
    // Starts vorn-shell without waiting; its output goes to `output`.
    std::unique_ptr<ChildProcess> LaunchShell(long long frames, const std::filesystem::path& output);
    // vorn-shell, or with VORN_ROAD_WASM naming the module (vorn-shell.js) node running it on hosts/web.
    static std::vector<std::string> ShellCommand();
    // Reads a finished or killed run's output.
    ShellRun ReadRun(const std::filesystem::path& output, int exitCode);

    // Lines of a state file of the devserver ("requests.jsonl", "forms.jsonl", "game.jsonl").
    std::vector<nlohmann::json> StateLines(const std::string& file) const;
    std::size_t RequestCount() const { return StateLines("requests.jsonl").size(); }
    // Fetches of version files logged after the first `from` requests.
    std::vector<Fetch> Fetches(std::size_t from = 0) const;
    // Names fetched with the plain file (status 200, no fault), with how often.
    std::map<std::string, int> Delivered(std::size_t from = 0, std::string_view host = {}) const;
    // Posted telemetry forms with this code; waits a little for posts still on their way.
    std::vector<nlohmann::json> FormsWithCode(int code, std::size_t atLeast = 1) const;

    // The new version's base list, the package's list, and the names whose CRC the update changes.
    FileList ServerList() const;
    FileList PackageList() const;
    std::set<std::string> ChangedFiles() const;
    // The names the new version lists beyond its base list that the package does not hold as they are:
    // what the game's background download fetches.
    std::set<std::string> BackgroundFiles() const;
    // File-list bodies (filelist.txt, basefilelist*.txt) fetched after the first `from` requests.
    int ListFetches(std::size_t from = 0) const;
    // The data directory's out/filelist.txt.
    FileList OutList() const;
    std::filesystem::path OutDir() const { return data_ / "out"; }
    std::filesystem::path OutTmpDir() const { return data_ / "out_tmp"; }

    std::unique_ptr<DevServerProcess> server_;
    std::filesystem::path work_;    // everything of the scenario
    std::filesystem::path data_;    // vorn-shell's --data
    std::filesystem::path packed_;  // vorn-pack's output: package.apk and cdn/
    std::string newVersion_;        // the CDN's current version
    std::string packVersion_;       // the package's version
    std::vector<std::string> shellArgs_;  // more vorn-shell arguments (--target minigame)
    std::filesystem::path package_;       // vorn-shell's --package; empty: the packed package

    std::filesystem::path settingsFile_;  // vorn-shell's --settings, written by Prepare

private:
    std::vector<std::filesystem::path> runOutputs_;
};

// A whole file ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& path);
// The CRC text of a file's bytes (eight lower-case hexadecimal digits), "" when it cannot be read.
std::string FileCrc(const std::filesystem::path& path);
// A file list text: tab-separated name, CRC text and size per line.
FileList ParseFileList(std::string_view text);
// Form field value by name ("" when absent).
std::string FormField(const nlohmann::json& form, std::string_view name);

}  // namespace vorn::test
