// The command examples of README.md and docs/ work as written. Every fenced block marked `sh` is run by
// bash, and every block marked `lua standalone` by lua5.4, from a work directory laid out like a checkout
// after `scripts/demo`: build/release is this build, demo/ and scripts/ are the sources', and
// build/demo/out holds the demo content packed small. Other blocks (synopses, layouts, fragments of game
// scripts, output) are not commands and are not run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <unistd.h>

#include "integration/ChildProcess.h"
#include "integration/StartupRoad.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Example {
    std::string file;
    int line = 0;
    std::string language;  // "sh" or "lua"
    std::string text;
};

std::vector<Example> ExamplesOf(const fs::path& path, const std::string& shownName) {
    std::vector<Example> examples;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    std::optional<Example> open;
    bool inOtherBlock = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("```", 0) != 0) {
            if (open) open->text += line + "\n";
            continue;
        }
        if (open) {
            examples.push_back(std::move(*open));
            open.reset();
        } else if (inOtherBlock) {
            inOtherBlock = false;
        } else if (line == "```sh" || line == "```lua standalone") {
            open = Example{shownName, number, line == "```sh" ? "sh" : "lua", ""};
        } else {
            inOtherBlock = true;
        }
    }
    return examples;
}

TEST(DocExamples, EveryCommandExampleOfTheDocsRunsAsWritten) {
    const fs::path source = VORN_SOURCE_DIR;
    std::vector<Example> examples = ExamplesOf(source / "README.md", "README.md");
    for (const auto& entry : fs::directory_iterator(source / "docs"))
        if (entry.path().extension() == ".md")
            for (auto& e : ExamplesOf(entry.path(), "docs/" + entry.path().filename().string()))
                examples.push_back(std::move(e));
    ASSERT_GE(examples.size(), 4u) << "the docs lost their examples";

    std::string pattern = fs::temp_directory_path() / "vorn-docs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path work = pattern;
    fs::create_directories(work / "build");
    fs::create_directory_symlink(VORN_BINARY_DIR, work / "build" / "release");
    fs::create_directory_symlink(source / "demo", work / "demo");
    fs::create_directory_symlink(source / "scripts", work / "scripts");
    // What scripts/demo leaves for the examples, with a dozen tiles instead of hundreds.
    ASSERT_EQ(RunProgram({(work / "scripts" / "demo-content").string(), (work / "build" / "demo" / "src").string(),
                          "--port", "8443", "--tiles", "12", "--changed", "6"},
                         work / "content.log", 120s),
              0)
        << ReadText(work / "content.log");
    ASSERT_EQ(RunProgram({VORN_PACK, "build", (work / "build" / "demo" / "src").string(), "--out",
                          (work / "build" / "demo" / "out").string(), "--quiet"},
                         work / "pack.log", 120s),
              0)
        << ReadText(work / "pack.log");

    for (std::size_t i = 0; i < examples.size(); ++i) {
        const Example& e = examples[i];
        SCOPED_TRACE(e.file + ":" + std::to_string(e.line));
        const fs::path script = work / ("example-" + std::to_string(i) + (e.language == "sh" ? ".sh" : ".lua"));
        const fs::path output = work / ("example-" + std::to_string(i) + ".log");
        if (e.language == "sh") {
            // Background programs an example starts end with it.
            std::ofstream(script) << "set -euo pipefail\ntrap 'kill $(jobs -p) 2>/dev/null || true' EXIT\ncd '"
                                  << work.string() << "'\n" << e.text;
        } else {
            std::ofstream(script) << e.text;
        }
        const std::vector<std::string> argv = e.language == "sh"
                                                  ? std::vector<std::string>{"/bin/bash", script.string()}
                                                  : std::vector<std::string>{"/bin/sh", "-c",
                                                                             "cd '" + work.string() + "' && lua5.4 '" +
                                                                                 script.string() + "'"};
        const int code = RunProgram(argv, output, 300s);
        EXPECT_EQ(code, 0) << e.text << "\n---- output\n" << ReadText(output);
    }
    std::error_code ec;
    if (!std::getenv("VORN_ROAD_KEEP")) fs::remove_all(work, ec);
}

}  // namespace
}  // namespace vorn::test
