/*
 * Checks how a pack description is read from TOML text and which mistakes it refuses. Parse is
 * given the text directly; on failure its result is false and the error holds one line per
 * problem, with file, line, dotted key and reason. For a misspelt key, NearestKey supplies the
 * suggestion, and only if a known key is close enough. When parsing succeeds, the tests read the
 * result back and ask OverlaysOf, by a version's index, which overlays apply to it.
 */
#include <gtest/gtest.h>

#include "tools/pack/PackDescription.h"
#include "tools/pack/PackSchema.h"

using vorn::pack::PackDescription;
using vorn::pack::PackSchema;

namespace {

TEST(PackDescriptionStrictTest, UnknownKeysAndWrongTypesNameFileLineKeyAndTheLikelyKey) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;  // the whole error text
    };
    const Case cases[] = {
        {"swapped letters", "[[bundle]]\nname = \"a\"\nsources = [\"x\"]\nbsae = true\n",
         "demo/pack.toml:4: bundle.bsae: unknown key (did you mean base?)"},
        {"misspelt table", "[pakage]\nversion = \"1.0.000\"\n", "demo/pack.toml:1: pakage: unknown key (did you mean package?)"},
        {"nothing near", "[package]\nflavour = 1\n", "demo/pack.toml:2: package.flavour: unknown key"},
        {"string for an integer", "[package]\nseed = \"one\"\n", "demo/pack.toml:2: package.seed: must be an integer, not a string"},
        {"string for a list", "[cdn]\nfiles = \"a.txt\"\n", "demo/pack.toml:2: cdn.files: must be a list of strings, not a string"},
        {"mixed list", "[scripts]\nconfig = [\"a/\", 2]\n", "demo/pack.toml:2: scripts.config: must be a list of strings, not a list"},
        {"version key", "[[cdn.version]]\nname = \"1.0.001\"\ncumulativ = false\n",
         "demo/pack.toml:3: cdn.version.cumulativ: unknown key (did you mean cumulative?)"},
        {"flag as text", "[[bundle_group]]\nname = \"t/{}\"\nfolder = \"t\"\nbase = \"yes\"\n",
         "demo/pack.toml:4: bundle_group.base: must be true or false, not a string"},
        {"two problems in order", "[package]\nseeed = 1\nversion = 2\n",
         "demo/pack.toml:2: package.seeed: unknown key (did you mean seed?)\n"
         "demo/pack.toml:3: package.version: must be a string, not an integer"},
        {"syntax", "[package\n", "demo/pack.toml:1: "},
    };
    for (const auto& c : cases) {
        std::string error;
        // The last argument is only the name shown in messages; no file of that name is read.
        EXPECT_FALSE(PackDescription::Parse(c.text, &error, "demo/pack.toml")) << c.what;
        // The rest of a syntax message is not fixed here, so only its start is compared: rfind
        // with position 0 can match nowhere else.
        if (std::string(c.what) == "syntax") EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        else EXPECT_EQ(error, c.expected) << c.what;
    }
}

TEST(PackDescriptionStrictTest, EveryKnownKeyAndEmptyListsPass) {
    const char* text =
        "[package]\nplatform = \"Android\"\nversion = \"1.0.000\"\narchive = \"p.apk\"\nseed = 3\nresources = \"r\"\n"
        "texts = []\n[scripts]\nroot = \"lua\"\nconfig = [\"config/\"]\n[cdn]\ncheck = []\nroot_files = []\nfiles = []\n"
        "[[cdn.version]]\nname = \"1.0.001\"\noverlay = \"o\"\ncumulative = false\n"
        "[[bundle]]\nname = \"a\"\nsources = [\"a\"]\ndependencies = []\nscene = false\npackage = true\nbase = true\n"
        "compress = false\n[[bundle_group]]\nname = \"g/{}\"\nfolder = \"g\"\n";
    std::string error;
    const auto d = PackDescription::Parse(text, &error);
    ASSERT_TRUE(d) << error;
    // Both values were written out in the text, so these checks show that they are stored and not
    // merely accepted.
    EXPECT_FALSE(d->cdnVersions.at(0).cumulative);
    EXPECT_TRUE(d->bundles.at(0).base);
}

TEST(PackDescriptionStrictTest, OverlaysBuildOnThePreviousVersionUnlessOptedOut) {
    std::string error;
    const auto d = PackDescription::Parse(
        "[[cdn.version]]\nname = \"1\"\n[[cdn.version]]\nname = \"2\"\noverlay = \"o2\"\n"
        "[[cdn.version]]\nname = \"3\"\noverlay = \"o3\"\n[[cdn.version]]\nname = \"4\"\noverlay = \"o4\"\ncumulative = false\n"
        "[[cdn.version]]\nname = \"5\"\n",
        &error);
    ASSERT_TRUE(d) << error;
    using List = std::vector<std::string>;
    // Indexes count from 0, so this is version 1, which has no overlay. Versions 2 and 3 add
    // theirs in order, giving o2 and then o2, o3.
    EXPECT_EQ(d->OverlaysOf(0), List{});
    EXPECT_EQ(d->OverlaysOf(1), (List{"o2"}));
    EXPECT_EQ(d->OverlaysOf(2), (List{"o2", "o3"}));
    EXPECT_EQ(d->OverlaysOf(3), (List{"o4"})) << "opted out: the plain source and its own overlay";
    // Version 5 has no overlay of its own and builds on version 4, which had dropped o2 and o3, so
    // only o4 remains.
    EXPECT_EQ(d->OverlaysOf(4), (List{"o4"}));
}

// Two swapped letters or one wrong letter still find their key. An empty answer means that nothing
// is near, and the error then carries no suggestion.
TEST(PackDescriptionStrictTest, NearestKeyTakesOnlyCloseSlips) {
    const std::vector<std::string_view> known = {"base", "scene", "package", "compress", "dependencies"};
    EXPECT_EQ(PackSchema::NearestKey("bsae", known), "base");
    EXPECT_EQ(PackSchema::NearestKey("pakcage", known), "package");
    EXPECT_EQ(PackSchema::NearestKey("dependancies", known), "dependencies");
    EXPECT_EQ(PackSchema::NearestKey("x", known), "");
    EXPECT_EQ(PackSchema::NearestKey("colour", known), "");
}

}  // namespace
