// vorn-pack over small trees written on the spot: overlays, the change summary and the exit codes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tools/pack/PackCommand.h"

namespace fs = std::filesystem;
using vorn::pack::kExitContent;
using vorn::pack::kExitOk;
using vorn::pack::kExitOutput;
using vorn::pack::kExitUsage;

namespace {

// Each test writes its own source tree under dir_/src and builds it into dir_/out; nothing is
// carried over from one test to the next.
class PackVersionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn_packversions_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir_ / "src" / name).parent_path());
        std::ofstream(dir_ / "src" / name, std::ios::binary) << text;
    }
    // Three versions of two parts; the second changes part a, the third part b.
    void WriteVersions(const char* thirdVersionExtra) {
        // The extra text lands directly behind the 1.0.002 table. A bare key such as cumulative =
        // false therefore belongs to that version, while text that opens a table of its own, such
        // as [[bundle]], starts something new.
        Write("pack.toml", std::string("[[cdn.version]]\nname = \"1.0.000\"\n"
                                       "[[cdn.version]]\nname = \"1.0.001\"\noverlay = \"v1\"\n"
                                       "[[cdn.version]]\nname = \"1.0.002\"\noverlay = \"v2\"\n") +
                               thirdVersionExtra + "[[bundle_group]]\nname = \"lib/{}\"\nfolder = \"parts\"\n");
        Write("parts/a.bytes", "a as shipped");
        Write("parts/b.bytes", "b as shipped");
        Write("v1/parts/a.bytes", "a changed by 1.0.001");
        Write("v2/parts/b.bytes", "b changed by 1.0.002");
    }
    // Keeps the two streams apart, because the JSON report has to parse without error text mixed
    // in. out must not be null; err may be.
    int Run(std::vector<std::string> args, std::string* out, std::string* err = nullptr) {
        std::vector<const char*> argv = {"vorn-pack"};
        for (const auto& a : args) argv.push_back(a.c_str());
        std::ostringstream o, e;
        const int rc = vorn::pack::RunPackCommand(static_cast<int>(argv.size()), argv.data(), o, e);
        *out = o.str();
        if (err) *err = e.str();
        return rc;
    }
    // Parsing throws on anything that is not one JSON document, so this also checks that nothing
    // else is printed to the normal output.
    nlohmann::json BuildJson() {
        std::string out, err;
        EXPECT_EQ(Run({"build", (dir_ / "src").string(), "--out", (dir_ / "out").string(), "--json"}, &out, &err), kExitOk) << err;
        return nlohmann::json::parse(out);
    }
    // Finds the line by name plus tab and takes the eight characters after it: for lib/a.ab, eight
    // characters long, that is substr(9, 8). A name that is not listed gives an empty string.
    std::string Crc(const std::string& version, const std::string& name) {
        std::ifstream in(dir_ / "out/cdn" / version / "filelist.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(name + "\t", 0) == 0) return line.substr(name.size() + 1, 8);
        }
        return "";
    }

    fs::path dir_;
};

// Overlays add up by default: 1.0.002 is the plain source, then v1, then v2. Part a thus keeps its
// change from v1 although v2 does not mention it.
TEST_F(PackVersionsTest, AVersionKeepsWhatThePreviousOneChanged) {
    WriteVersions("");
    const auto doc = BuildJson();
    EXPECT_EQ(Crc("1.0.002", "lib/a.ab"), Crc("1.0.001", "lib/a.ab")) << "1.0.002 builds on 1.0.001";
    EXPECT_NE(Crc("1.0.002", "lib/b.ab"), Crc("1.0.001", "lib/b.ab"));
    const auto& third = doc["versions"][2];
    EXPECT_EQ(third["name"], "1.0.002");
    EXPECT_TRUE(third["warnings"].empty()) << third.dump();
    // From the package both parts changed; from 1.0.001 only b; from 1.0.002's predecessor nothing else.
    ASSERT_EQ(third["download"].size(), 3u);
    EXPECT_EQ(third["download"][0]["from"], "package");
    EXPECT_EQ(third["download"][1]["from"], "1.0.000");
    EXPECT_EQ(third["download"][2]["from"], "1.0.001");
    // Whatever else differs from both earlier versions counts in both numbers and cancels out in
    // the subtraction, which leaves only lib/a.ab.
    const int fromFirst = third["download"][1]["files"], fromSecond = third["download"][2]["files"];
    EXPECT_EQ(fromFirst - fromSecond, 1) << "a is new to 1.0.000 players only";
    EXPECT_GT(third["download"][2]["bytes"].get<std::uint64_t>(), 0u);
}

// With cumulative = false the third version is the plain source plus v2, so part a falls back to
// its 1.0.000 bytes. That is allowed but reported, once in the JSON and once in the text output.
TEST_F(PackVersionsTest, AnOptedOutVersionRollsBackAndIsWarnedAbout) {
    WriteVersions("cumulative = false\n");
    const auto doc = BuildJson();
    EXPECT_EQ(Crc("1.0.002", "lib/a.ab"), Crc("1.0.000", "lib/a.ab")) << "the plain source with its own overlay only";
    const auto& warnings = doc["versions"][2]["warnings"];
    ASSERT_EQ(warnings.size(), 1u) << warnings.dump();
    EXPECT_EQ(warnings[0], "lib/a.ab goes back to its 1.0.000 content, undoing 1.0.001");

    std::string out;
    // Builds again into the folder that already holds the first result. Quiet output must still
    // carry the version summary and the warning.
    ASSERT_EQ(Run({"build", (dir_ / "src").string(), "--out", (dir_ / "out").string(), "--quiet"}, &out), kExitOk);
    EXPECT_NE(out.find("version 1.0.002: "), std::string::npos) << out;
    EXPECT_NE(out.find("  warning: lib/a.ab goes back to its 1.0.000 content, undoing 1.0.001\n"), std::string::npos) << out;
}

// The package is made from the plain source without overlays, so a bundle whose files exist only
// in v2 cannot be filled there. The error has to say where the files were found, not just that
// they are missing.
TEST_F(PackVersionsTest, ASourceFoundOnlyInAnOverlayNamesTheVersion) {
    WriteVersions("[[bundle]]\nname = \"lib/banner\"\nsources = [\"banner\"]\n");
    Write("v2/banner/banner.txt", "new in 1.0.002");
    std::string out, err;
    EXPECT_EQ(Run({"build", (dir_ / "src").string(), "--out", (dir_ / "out").string()}, &out, &err), kExitContent);
    EXPECT_NE(err.find("package: lib/banner.ab: no source files at banner (it exists only in the overlay v2 of version "
                       "1.0.002)"),
              std::string::npos)
        << err;
}

TEST_F(PackVersionsTest, ExitCodesTellUsageContentAndOutputApart) {
    WriteVersions("");
    // The key is misspelt on purpose, and the expected message suggests the right one. The folder
    // lies inside src, but the main description does not refer to it, so the good build is not
    // affected.
    Write("bad/pack.toml", "[[bundle]]\nname = \"a\"\nsources = [\"x\"]\nbsae = true\n");
    // A regular file cannot hold the folders of an output tree, so the build fails while writing,
    // after its content was accepted.
    Write("blocker", "a file where the output folder should go");
    const std::string src = (dir_ / "src").string(), out = (dir_ / "out").string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* expected;  // in the output or the error text
    };
    const Case cases[] = {
        {"version", {"--version"}, kExitOk, "vorn-pack "},
        {"help", {"--help"}, kExitOk, "build"},
        {"no subcommand", {}, kExitUsage, "subcommand"},
        {"unknown option", {"build", src, "--out", out, "--fast"}, kExitUsage, "--fast"},
        {"missing --out", {"build", src}, kExitUsage, "--out"},
        {"unreadable settings", {"--settings", out + "/none.toml", "build", src, "--out", out}, kExitUsage, "none.toml"},
        {"misspelt key", {"build", (dir_ / "src/bad").string(), "--out", out}, kExitContent, "did you mean base?"},
        {"missing description", {"build", out, "--out", out}, kExitContent, "cannot read"},
        {"unwritable output", {"build", src, "--out", (dir_ / "src/blocker").string()}, kExitOutput, "cannot"},
        {"good build", {"build", src, "--out", out, "--quiet"}, kExitOk, "version 1.0.002"},
        {"verify a missing tree", {"verify", out + "/nowhere"}, kExitContent, "version.txt is missing"},
    };
    // The codes are compared exactly, but the text is searched in both streams together, since the
    // table does not say which one carries it.
    for (const auto& c : cases) {
        std::string o, e;
        EXPECT_EQ(Run(c.args, &o, &e), c.code) << c.what << "\n" << o << e;
        EXPECT_NE((o + e).find(c.expected), std::string::npos) << c.what << "\n" << o << e;
    }
}

}  // namespace
