/*
 * Checks how settings text is held against the built-in declarations and how those declarations
 * are rendered as a reference document. The first test loads the defaults into a Settings, lays
 * one small file over them and looks at the returned Status and at a value that must have stayed.
 * The other two call RenderSettingsReference, once on a small hand-made text and once on
 * Settings::DefaultText(), whose result must equal the document kept in the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "engine/core/Settings.h"
#include "engine/core/SettingsSchema.h"

namespace {

namespace fs = std::filesystem;

// The process id in front keeps test processes that run at once apart, and the name stays last so
// that a message can be matched from "case.toml:2:" on. The stream is a temporary, closed at the
// end of its statement, so the text is on disk before the path is returned.
fs::path WriteTemp(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(SettingsSchema, AFileWithAnUnknownKeyOrAWrongKindIsRefusedWhole) {
    struct Case {
        std::string text;
        std::string error;  // a piece of the message; "" = accepted
    };
    const std::vector<Case> cases = {
        {"[app]\ntarget_fps = 30\n", ""},
        {"[net.http]\nresolve = [\"cdn.vorn.test:443:127.0.0.1\"]\nconnect_timeout = 5\n", ""},
        {"[app]\ntarget_fps = \"fast\"\n", "case.toml:2: app.target_fps must be an integer, not a string"},
        {"[net.http]\nca_fille = \"ca.pem\"\n", "case.toml:2: unknown setting net.http.ca_fille (did you mean net.http.ca_file?)"},
        {"[app]\n\nca_file = \"ca.pem\"\n", "case.toml:3: unknown setting app.ca_file (did you mean "},
        {"[boot]\ndownload_stall_seconds = 1.5\n", "boot.download_stall_seconds must be an integer, not a number"},
        {"[net.http]\nresolve = [\n  \"a:1:b\",\n  7,\n]\n", "case.toml:4: the entries of net.http.resolve must be a string"},
        {"[app]\nscreen_width = 100\n[nope]\nx = 1\n", "case.toml:3: unknown setting nope\n"},
        {"boot = 3\n", "boot must be a table, not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path path = WriteTemp("case.toml", c.text);
        engine::Settings s;
        // The defaults go in first because the last check of a refused case expects
        // app.screen_width to hold its default still.
        ASSERT_TRUE(s.LoadString(engine::Settings::DefaultText()).ok());
        const engine::Status loaded = s.LoadFile(path.string());
        // Removed before the first assertion on the result, so a failing case leaves no file.
        fs::remove(path);
        if (c.error.empty()) {
            EXPECT_TRUE(loaded.ok()) << loaded.error();
            continue;
        }
        ASSERT_FALSE(loaded.ok());
        // The added line break lets a case pin the end of a message: "unknown setting nope\n"
        // matches only when no suggestion follows the name.
        EXPECT_NE((loaded.error() + "\n").find(c.error), std::string::npos) << loaded.error();
        EXPECT_EQ(loaded.error().find(fs::temp_directory_path().string()), 0u) << "names the file";
        // All or nothing: the good keys of a refused file are not taken either.
        EXPECT_EQ(s.GetInt("app.screen_width"), 1080);
    }
}

TEST(SettingsSchema, TheReferenceShowsTitlesIntroductionsDefaultsAndMeanings) {
    const std::string text =
        "secrets = [\"a.key\"]\n"
        "[a]  # First part\n"
        "# What the part is for.\n"
        "\n"
        "# The key,\n"
        "# on two lines.\n"
        "key = \"hidden\"\n"
        "# ---- a separator, not a meaning ----\n"
        "\n"
        "plain = 3  # said after it | with a pipe\n"
        "# A long list.\n"
        "list = [\n  1, 2,\n  3,\n]\n";
    const std::string doc = engine::RenderSettingsReference(text);
    // A bare pipe would end the table cell, so it must come out escaped. The three numbers spread
    // over several lines shrink to "3 values", and a.key hides its default because secrets lists
    // it.
    for (const char* piece : {"## First part (`[a]`)\n\nWhat the part is for.\n",
                              "| `a.key` | (secret) | The key, on two lines. |",
                              "| `a.plain` | 3 | said after it \\| with a pipe |", "| `a.list` | 3 values | A long list. |",
                              "| `secrets` | [\"a.key\"] |"})
        EXPECT_NE(doc.find(piece), std::string::npos) << piece << "\n" << doc;
}

TEST(SettingsSchema, DocsSettingsMdIsTheReferenceOfTheBuiltInDeclarations) {
    const fs::path file = fs::path(VORN_SOURCE_DIR) / "docs" / "settings.md";
    std::ifstream in(file, std::ios::binary);
    const std::string written(std::istreambuf_iterator<char>(in), {});
    // Compared with == inside EXPECT_TRUE, so a mismatch prints the hint below and not both
    // documents in full.
    EXPECT_TRUE(written == engine::RenderSettingsReference(engine::Settings::DefaultText()))
        << file << " is stale: regenerate it with `vorn-shell --print-settings-reference > docs/settings.md`";
}

}  // namespace
