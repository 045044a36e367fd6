/*
 * Runs the pack command in-process, once over the fixture content and again over small trees
 * written for single cases, then reads the results back through the engine's own bundle, archive
 * and resource loaders. The fixture suite builds once and its tests share that output, so they
 * only read it and put damage into copies. Loaded bundles, mounted resources and settings are
 * reached through static calls and would outlast a test, which is why tear-down clears them. The
 * failure tables pair a broken input with the content exit code and a piece of the message it has
 * to produce.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

#include "engine/core/Settings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/io/ZipArchive.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Util.h"
#include "shell/common/content/FileList.h"
#include "tools/pack/CdnVerifier.h"
#include "tools/pack/PackCommand.h"
#include "support/ResultAssert.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

const fs::path kFixture = fs::path(VORN_SOURCE_DIR) / "tests/fixtures/content";

// A file that cannot be opened gives an empty vector, not an error. A test that needs the file to
// exist has to check for that, as the list test does before it computes a CRC.
std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Goes through the binary read, so line endings and zero bytes arrive unchanged and texts can be
// compared exactly.
std::string ReadText(const fs::path& p) {
    auto b = ReadFile(p);
    return {b.begin(), b.end()};
}

// Takes the arguments without the program name, which is put in front here. Normal and error text
// are joined in that order, so a caller can search for a message without knowing which stream
// carried it.
int Pack(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<const char*> argv = {"vorn-pack"};
    // The pointers borrow from the strings in args, which the caller keeps alive until the command
    // has returned.
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int rc = vorn::pack::RunPackCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    if (output) *output = out.str() + err.str();
    return rc;
}

// One build serves the whole suite, so dir_ is static and the tests depend on each other leaving
// dir_/out as the build wrote it. Extra output goes into sibling folders such as dir_/again and
// dir_/damaged, which the suite's tear-down removes together with it.
class PackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time in separate folders. Ids
        // are reused, so a folder left by an earlier process is removed before the build.
        dir_ = fs::temp_directory_path() / ("vorn_pack_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        std::string output;
        ASSERT_EQ(Pack({"build", kFixture.string(), "--out", (dir_ / "out").string()}, &output), 0) << output;
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    // Runs after each test, also when an ASSERT ended it early. A bundle left loaded could satisfy
    // a cross-bundle reference in the next test, where the outcome should depend only on the
    // bundles that test opens.
    void TearDown() override {
        Resources::Unmount();
        AssetBundle::UnloadAllAssetBundles(false);
        Settings::ResetToDefaults();
    }
    static fs::path Out() { return dir_ / "out"; }
    static fs::path Cdn(const std::string& version) { return Out() / "cdn" / version; }

    static fs::path dir_;
};
fs::path PackTest::dir_;

// Recomputes CRC and size from the bytes on disk for each entry of three lists in both versions,
// so a list written before its files reached their final form would fail here.
TEST_F(PackTest, ListsCarryZlibCrcsAndKilobyteSizesOfTheFiles) {
    for (const char* version : {"1.0.000", "1.0.001"}) {
        for (const char* list : {"filelist.txt", "basefilelist.txt", "basefilelist_little.txt"}) {
            const auto parsed = vorn::FileList::Parse(ReadText(Cdn(version) / list));
            EXPECT_EQ(parsed.ignoredLines, 0);
            ASSERT_FALSE(parsed.entries.empty()) << list;
            for (const auto& e : parsed.entries) {
                const auto bytes = ReadFile(Cdn(version) / e.name);
                ASSERT_FALSE(bytes.empty()) << e.name;
                // Eight hexadecimal digits and the terminator. The zero padding matters because
                // the list stores text: a CRC of 0x1a2b must read 00001a2b.
                char expected[9];
                std::snprintf(expected, sizeof expected, "%08lx",
                              crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
                EXPECT_EQ(e.crc, expected) << version << "/" << e.name;
                // Sizes round up to whole kilobytes: 1 byte gives 1, 1024 bytes give 1, and 1025
                // bytes give (1025 + 1023) / 1024 = 2.
                EXPECT_EQ(e.sizeKB, static_cast<int>((bytes.size() + 1023) / 1024)) << e.name;
            }
        }
    }
    const std::string full = ReadText(Cdn("1.0.001") / "filelist.txt");
    // The tab ends the name column, so a longer name that merely begins with this text cannot
    // satisfy the search.
    EXPECT_NE(full.find("lua/lua_main.ab\t"), std::string::npos);
    EXPECT_NE(full.find("Android\t"), std::string::npos);
    EXPECT_NE(full.find("lib/anim/hero.ab\t"), std::string::npos);
    EXPECT_EQ(ReadText(Cdn("1.0.001") / "basefilelist_little.txt").find("lib/anim/hero.ab"), std::string::npos)
        << "bundles not marked base stay out of the small list";
    // The CDN's version file names the last version described, with one line feed at the end; the
    // comparison is exact.
    EXPECT_EQ(ReadText(Out() / "cdn/version.txt"), "1.0.001\n");
    EXPECT_NE(ReadText(Out() / "cdn/check.txt").find("vorntest_1.0.000;https://cdn.vorn.test{0}/vorn/;;0\n"),
              std::string::npos);
}

// Follows a script bundle the way a client has to: read the bytes, undo the mask, open from
// memory. Main scripts come from 1.0.001 to show the overlay, config scripts from 1.0.000.
TEST_F(PackTest, MaskedScriptBundlesUnmaskIntoBundlesThatOpen) {
    auto masked = ReadFile(Cdn("1.0.001") / "lua/lua_main.ab");
    EXPECT_FALSE(AssetBundle::LoadFromMemory(masked)) << "the file on the CDN is masked";
    // Rewrites the vector in place. The refusal has to be checked before this call, because
    // afterwards the same variable holds the plain bundle.
    vorn::Util::_MaskData(masked);
    auto mainOpened = AssetBundle::LoadFromMemory(masked);
    ASSERT_OK(mainOpened);
    auto main = mainOpened.value_or(nullptr);
    EXPECT_EQ(main->name(), "lua/lua_main.ab");
    auto start = main->LoadAsset<TextAsset>("LuaStart");
    ASSERT_TRUE(start);
    EXPECT_NE(start->text().find("1.0.001"), std::string::npos) << "the version's overlay replaced the script";
    EXPECT_TRUE(main->LoadAsset<TextAsset>("common.util"));
    EXPECT_FALSE(main->LoadAsset<TextAsset>("config.item")) << "config scripts go to the other bundle";

    auto config = ReadFile(Cdn("1.0.000") / "lua/lua_config.ab");
    vorn::Util::_MaskData(config);
    auto cfgOpened = AssetBundle::LoadFromMemory(config);
    ASSERT_OK(cfgOpened);
    auto cfg = cfgOpened.value_or(nullptr);
    auto item = cfg->LoadAsset<TextAsset>("config.item");
    ASSERT_TRUE(item);
    EXPECT_NE(item->text().find("金币"), std::string::npos);
    // Compares the masked files as they lie on the CDN. The equal config bundles show that neither
    // packing nor masking lets the version name into the bytes, so a client need not fetch an
    // unchanged bundle again.
    EXPECT_NE(ReadText(Cdn("1.0.000") / "lua/lua_main.ab"), ReadText(Cdn("1.0.001") / "lua/lua_main.ab"));
    EXPECT_EQ(ReadText(Cdn("1.0.000") / "lua/lua_config.ab"), ReadText(Cdn("1.0.001") / "lua/lua_config.ab"))
        << "unchanged content gives the same bytes in every version";
}

// Opens the manifest, an atlas, a view and a shader bundle from the newest version and checks
// assets and the references between them. These files open directly, with no unmasking step.
TEST_F(PackTest, ContentBundlesHoldWhatTheSourcesDescribe) {
    std::string error;
    auto manifestBundleOpened = AssetBundle::LoadFromFile((Cdn("1.0.001") / "Android").string());
    ASSERT_OK(manifestBundleOpened);
    auto manifestBundle = manifestBundleOpened.value_or(nullptr);
    auto manifest = manifestBundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kAssetName);
    ASSERT_TRUE(manifest);
    // Compares the whole vector, so an extra or repeated dependency fails as well as a missing
    // one.
    EXPECT_EQ(manifest->GetDirectDependencies("firstui/loadingview.ab"),
              std::vector<std::string>{"lib/atlas/common/common_atlas.ab"});
    // Script bundles are generated instead of described in a bundle table, yet the manifest must
    // know them too.
    EXPECT_TRUE(manifest->HasBundle("lua/lua_main.ab"));

    auto atlasOpened = AssetBundle::LoadFromFile((Cdn("1.0.001") / "lib/atlas/common/common_atlas.ab").string());
    auto viewOpened = AssetBundle::LoadFromFile((Cdn("1.0.001") / "firstui/loadingview.ab").string());
    ASSERT_OK(atlasOpened);
    ASSERT_OK(viewOpened);
    // Both bundles have to stay loaded until the end of the test, since the view's reference to
    // the frame is resolved further down against the loaded atlas.
    auto atlas = atlasOpened.value_or(nullptr);
    auto view = viewOpened.value_or(nullptr);
    auto frame = atlas->LoadAsset<Sprite>("frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->border(), (Vector4{4, 4, 4, 4}));
    ASSERT_TRUE(frame->texture());
    EXPECT_EQ(frame->texture()->width(), 16);
    EXPECT_EQ(frame->texture()->GetPixel32(0, 0), (Color32{255, 255, 128, 255}));
    auto atlasObject = atlas->LoadAsset<ObjectTemplate>("common_atlas_atlas");
    ASSERT_TRUE(atlasObject);
    // An empty bundle name in a reference means the template's own bundle, so this must give the
    // same sprite that the atlas hands out by name.
    EXPECT_EQ(atlasObject->Resolved({"", "icon_red", AssetType::Sprite}), atlas->LoadAsset<Sprite>("icon_red"));
    auto loading = view->LoadAsset<ObjectTemplate>("LoadingView");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->root().layer, 5);
    EXPECT_EQ(loading->Resolved({"lib/atlas/common/common_atlas.ab", "frame", AssetType::Sprite}), frame)
        << "a reference into the dependency resolves while it is loaded";

    auto shadersOpened = AssetBundle::LoadFromFile((Cdn("1.0.001") / "shader/ui/ui-default-gray.ab").string());

    ASSERT_OK(shadersOpened);

    auto shaders = shadersOpened.value_or(nullptr);
    auto gray = shaders->LoadAsset<Material>("gray");
    // The first half guards the second, and the assertion as a whole guards the dereferences that
    // follow.
    ASSERT_TRUE(gray && gray->shader());
    EXPECT_EQ(gray->shader()->name(), "UI/Default-Gray");
    EXPECT_EQ(gray->shader()->program(), "ui-gray");
    EXPECT_TRUE(gray->IsKeywordEnabled("GRAY_ON"));
}

// Checks the package twice: first as a plain zip with entry names and bytes, then mounted as the
// resource store that game code loads from.
TEST_F(PackTest, PackageArchiveHoldsTheListedFilesTextsAndStore) {
    auto zipOpened = ZipArchive::Open((Out() / "vorn-test.apk").string());
    ASSERT_OK(zipOpened);
    auto zip = zipOpened.value_or(nullptr);
    auto list = zip->Read("assets/filelist.txt");
    ASSERT_TRUE(list);
    const auto parsed = vorn::FileList::Parse(std::string(list->begin(), list->end()));
    ASSERT_FALSE(parsed.entries.empty());
    for (const auto& e : parsed.entries) {
        // List names are relative to assets/Android/, so lib/x.ab in the list is
        // assets/Android/lib/x.ab in the archive.
        auto bytes = zip->Read("assets/Android/" + e.name);
        ASSERT_TRUE(bytes) << e.name;
        // Uses the shell's own CRC text, so the list is held to the form the client will compare
        // with, digits and padding included.
        EXPECT_EQ(e.crc, vorn::FirstUtil::CrcText(*bytes)) << e.name;
        EXPECT_NE(e.name, "lua/lua_main.ab") << "script bundles come from the CDN";
        EXPECT_NE(e.name, "lib/anim/hero.ab") << "marked package = false";
    }
    EXPECT_EQ(zip->Read("assets/gameDefine.txt"), ReadFile(kFixture / "gameDefine.txt"));
    EXPECT_TRUE(zip->Contains("assets/Loading/bg_loading.jpg"));
    auto version = zip->Read("assets/version.txt");
    ASSERT_TRUE(version);
    // The package carries the first version, 1.0.000, while the CDN's version file already names
    // 1.0.001; a fresh install therefore has something to update to.
    EXPECT_EQ(std::string(version->begin(), version->end()), "version=1.0.000\n");

    // Mounts the same archive that is still open as a zip above. Resources are then found by name
    // without extension, and TearDown unmounts the store.
    ASSERT_OK(Resources::Mount((Out() / "vorn-test.apk").string()));
    auto packVersion = Resources::Load<TextAsset>("packVersion");
    ASSERT_TRUE(packVersion);
    EXPECT_EQ(packVersion->text(), "version=1.0.000\n");
    auto lang = Resources::Load<TextAsset>("firstLang");
    ASSERT_TRUE(lang);
    EXPECT_NE(lang->text().find("FIRST_MSG_4=获取版本号失败"), std::string::npos);
    auto logo = Resources::Load<Sprite>("Loading/logo");
    ASSERT_TRUE(logo);
    ASSERT_TRUE(logo->texture()) << "the store keeps folders in names, also in references";
    EXPECT_EQ(logo->texture()->width(), 4);
}

// Covers the address forms a bundle path may take: an entry inside the archive, a plain file
// address, a missing entry and a missing archive.
TEST_F(PackTest, PackageBundlesOpenByTheirJarAddress) {
    const std::string apk = fs::absolute(Out() / "vorn-test.apk").string();
    auto request = AssetBundle::LoadFromFileAsync("jar:file://" + apk + "!/assets/Android/firstui/loadingview.ab");
    // The request is asynchronous, so its bundle and error are read only after the wait.
    request->Wait();
    ASSERT_TRUE(request->assetBundle()) << request->error();
    EXPECT_TRUE(request->assetBundle()->LoadAsset<ObjectTemplate>("LoadingView"));

    std::string error;
    const std::string cdnFile = fs::absolute(Cdn("1.0.001") / "lib/anim/hero.ab").string();
    EXPECT_OK(AssetBundle::LoadFromFile("file://" + cdnFile));
    // The archive exists and only the entry is missing, so the message has to name the entry to be
    // of use.
    const auto refused = AssetBundle::LoadFromFile("jar:file://" + apk + "!/assets/Android/none.ab");
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_NE(error.find("none.ab"), std::string::npos) << error;
    EXPECT_FALSE(AssetBundle::LoadFromFile("jar:file://" + apk + ".missing!/assets/Android/Android"));
}

// Packs the same source into a second folder and compares file by file. The package archive is
// among them, so its entries may not carry the time of the build either.
TEST_F(PackTest, SameInputGivesTheSameBytes) {
    const fs::path again = dir_ / "again";
    ASSERT_EQ(Pack({"build", kFixture.string(), "--out", again.string()}), 0);
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(Out())) {
        if (!e.is_regular_file()) continue;
        const auto rel = fs::relative(e.path(), Out());
        names.push_back(rel.string());
        EXPECT_EQ(ReadFile(e.path()), ReadFile(again / rel)) << rel;
    }
    // Without a lower bound, a walk that met almost no files would pass with nothing compared.
    EXPECT_GT(names.size(), 20u);
}

// Each case spoils one thing in a copy of a good CDN tree and expects the content exit code with a
// message naming that damage. The undamaged tree is verified afterwards, which shows that the
// failures came from the damage and that the shared output was left alone.
TEST_F(PackTest, VerifyFindsEveryKindOfDamage) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the tree to
        // damage comes in as the argument.
        void (*damage)(const fs::path& cdn);
        const char* expected;
    };
    // Streams opened with app add to the file, the others replace its content. Each stream is a
    // temporary that closes at the end of its statement, so the damage is on disk before verify
    // reads it.
    const Case cases[] = {
        {"changed bytes", [](const fs::path& c) { std::ofstream(c / "1.0.001/gameDefine.txt", std::ios::app) << "x"; },
         "gameDefine.txt has CRC"},
        {"missing file", [](const fs::path& c) { fs::remove(c / "1.0.000/lib/anim/hero.ab"); }, "hero.ab is missing"},
        {"small list differs",
         [](const fs::path& c) {
             std::ofstream(c / "1.0.001/basefilelist_little.txt", std::ios::app) << "Priority.txt\t00000000\t1\n";
         },
         "differs from basefilelist.txt"},
        {"no version root", [](const fs::path& c) { std::ofstream(c / "version.txt") << "9.9.999\n"; }, "names no versioned root"},
        {"html instead of a list", [](const fs::path& c) { std::ofstream(c / "1.0.000/filelist.txt") << "<html></html>"; },
         "does not name lua_main.ab"},
    };
    for (const auto& c : cases) {
        const fs::path copy = dir_ / "damaged";
        // Starts each case from a fresh copy, so damage does not pile up. The old copy has to go
        // first, because a copy without an overwrite option fails on files that already exist.
        fs::remove_all(copy);
        fs::copy(Out() / "cdn", copy, fs::copy_options::recursive);
        c.damage(copy);
        std::string output;
        EXPECT_EQ(Pack({"verify", copy.string()}, &output), vorn::pack::kExitContent) << c.what;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ":\n" << output;
    }
    std::string output;
    EXPECT_EQ(Pack({"verify", (Out() / "cdn").string()}, &output), 0) << output;

    // Other mask constants than the packer's: the script bundles no longer unmask.
    const auto other = dir_ / "other.toml";
    // The tree stays good and only the reader's settings change, so the mask constants used to
    // verify must match those used to pack. The settings option stands before the subcommand.
    std::ofstream(other) << "[content]\nmask_multiplier = 22695477\n";
    EXPECT_EQ(Pack({"--settings", other.string(), "verify", (Out() / "cdn").string()}, &output), vorn::pack::kExitContent);
    EXPECT_NE(output.find("lua_main.ab does not unmask"), std::string::npos) << output;
}

// Gives the fixture as the source folder but replaces its description, so each case fails on the
// one thing that is wrong in its few lines.
TEST(PackDescriptionTest, BrokenContentFailsThePackWithItsReason) {
    struct Case {
        const char* what;
        const char* description;
        const char* expected;
    };
    // Names are compared in their final form: "a" becomes a.ab and so clashes with a bundle
    // described as "a.ab". In the dependency case the view uses a sprite from the common atlas,
    // and the short description leaves that atlas out.
    const Case cases[] = {
        {"bad TOML", "[package\nversion = 1", "pack.toml:1: "},
        {"missing source", "[[bundle]]\nname = \"a\"\nsources = [\"nowhere\"]\n", "no source files at nowhere"},
        {"unsafe source", "[[bundle]]\nname = \"a\"\nsources = [\"../etc\"]\n", "unsafe path"},
        {"bundle twice", "[[bundle]]\nname = \"a\"\nsources = [\"lua\"]\n[[bundle]]\nname = \"a.ab\"\nsources = [\"lua\"]\n",
         "described twice"},
        {"unknown extension", "[[bundle]]\nname = \"a\"\nsources = [\"pack.toml\"]\n", "no importer"},
        {"undescribed dependency", "[[bundle]]\nname = \"view\"\nsources = [\"ui/loadingview\"]\n", "which is not described"},
        {"script bundle described by hand", "[[bundle]]\nname = \"lua/lua_main\"\nsources = [\"lua\"]\n", "made from the scripts"},
    };
    const fs::path dir = fs::temp_directory_path() / ("vorn_packdesc_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        const auto desc = dir / "pack.toml";
        // Opening without app truncates the file, so each description replaces the one before it.
        std::ofstream(desc) << c.description;
        std::string output;
        EXPECT_EQ(Pack({"build", kFixture.string(), "--description", desc.string(), "--out", (dir / "out").string()}, &output),
                  vorn::pack::kExitContent)
            << c.what;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ":\n" << output;
    }
    std::string output;
    // A command line that cannot be understood gives another code than bad content does.
    EXPECT_EQ(Pack({"build"}, &output), 2) << "missing arguments";
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Source trees written on the spot for the bundle-group cases.
class PackGroupTest : public ::testing::Test {
protected:
    // Runs before each test, so every case here begins without files from another one.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn_packgroup_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Names are relative to the source folder and may contain folders that do not exist yet:
    // next/tiles/a.bytes first creates src/next/tiles. An existing file is replaced.
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir_ / "src" / name).parent_path());
        std::ofstream(dir_ / "src" / name, std::ios::binary) << text;
    }
    int Build(std::string* output) { return Pack({"build", (dir_ / "src").string(), "--out", (dir_ / "out").string()}, output); }
    std::string List(const std::string& version) { return ReadText(dir_ / "out/cdn" / version / "filelist.txt"); }

    fs::path dir_;
};

// A group makes one bundle from each entry directly in its folder, with the entry's name, less its
// extension, in place of {}: tiles/a.bytes becomes lib/tiles/a.ab, and the folder tiles/c becomes
// lib/tiles/c.ab with both parts inside.
TEST_F(PackGroupTest, EveryEntryOfTheFolderBecomesABundleInEachVersion) {
    Write("pack.toml",
          "[[cdn.version]]\nname = \"1.0.000\"\n[[cdn.version]]\nname = \"1.0.001\"\noverlay = \"next\"\n"
          "[[bundle_group]]\nname = \"lib/tiles/{}\"\nfolder = \"tiles\"\nbase = true\n"
          "[cdn]\nroot_files = [\"servers.txt\"]\n");
    Write("servers.txt", "host=game.vorn.test\n");
    Write("tiles/a.bytes", "first a");
    Write("tiles/b.bytes", "first b");
    Write("tiles/c/part1.bytes", "c, one");
    Write("tiles/c/part2.txt", "c, two");
    // The overlay repeats the layout of the source tree. A file at the same path replaces the
    // original, and one at a new path is added.
    Write("next/tiles/a.bytes", "second a");
    Write("next/tiles/d.bytes", "new d");
    std::string output;
    ASSERT_EQ(Build(&output), 0) << output;

    // Maps bundle name to CRC text for the group's lines only. In "lib/tiles/a.ab", tab, eight
    // digits, tab, size, the first tab is at 14 and the second at 23, so the CRC is the 23 - 14 -
    // 1 = 8 characters from 15.
    auto names = [](const std::string& list) {
        std::map<std::string, std::string> crcs;
        for (const auto& line : vorn::FirstUtil::ReadAllLines(list)) {
            const auto tab = line.find('\t');
            if (line.rfind("lib/tiles/", 0) == 0) crcs[line.substr(0, tab)] = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        }
        return crcs;
    };
    const auto first = names(List("1.0.000"));
    const auto second = names(List("1.0.001"));
    // a, b and c; the second version has d as well.
    EXPECT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 4u) << "the overlay adds a member";
    EXPECT_TRUE(first.count("lib/tiles/c.ab")) << "a folder is one bundle";
    EXPECT_NE(first.at("lib/tiles/a.ab"), second.at("lib/tiles/a.ab"));
    EXPECT_EQ(first.at("lib/tiles/b.ab"), second.at("lib/tiles/b.ab"));
    EXPECT_TRUE(second.count("lib/tiles/d.ab"));
    // The base mark belongs to the group, so it also covers a member that only the overlay brings
    // in.
    EXPECT_NE(ReadText(dir_ / "out/cdn/1.0.001/basefilelist_little.txt").find("lib/tiles/d.ab"), std::string::npos);

    EXPECT_EQ(ReadText(dir_ / "out/cdn/servers.txt"), "host=game.vorn.test\n") << "root files beside check.txt";

    auto cOpened = AssetBundle::LoadFromFile((dir_ / "out/cdn/1.0.001/lib/tiles/c.ab").string());
    ASSERT_OK(cOpened);
    auto c = cOpened.value_or(nullptr);
    // Assets are found by file name without folder or extension, so part2.txt is loaded as part2.
    auto part = c->LoadAsset<TextAsset>("part2");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->text(), "c, two");
    // This fixture's tear-down removes files only, so the test has to unload its bundle itself.
    AssetBundle::UnloadAllAssetBundles(false);
}

// The two tile files stay the same for all cases. They only clash where a group uses their folder,
// because a.bytes and a.txt both lose their extension and give lib/a.ab.
TEST_F(PackGroupTest, BrokenGroupsFailWithTheirReason) {
    struct Case {
        const char* what;
        const char* description;
        const char* expected;
    };
    const Case cases[] = {
        {"no hole", "[[bundle_group]]\nname = \"lib/tiles\"\nfolder = \"tiles\"\n", "needs one {}"},
        {"no folder", "[[bundle_group]]\nname = \"lib/{}\"\n", "without a folder"},
        {"unsafe folder", "[[bundle_group]]\nname = \"lib/{}\"\nfolder = \"../up\"\n", "unsafe path"},
        {"collision", "[[bundle_group]]\nname = \"lib/{}\"\nfolder = \"tiles\"\n", "two content files named lib/a.ab"},
    };
    Write("tiles/a.bytes", "one");
    Write("tiles/a.txt", "two");
    for (const auto& c : cases) {
        // The valid version table in front keeps the group as the only broken part of the
        // description.
        Write("pack.toml", std::string("[[cdn.version]]\nname = \"1.0.000\"\n") + c.description);
        std::string output;
        EXPECT_EQ(Build(&output), vorn::pack::kExitContent) << c.what;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ":\n" << output;
    }
}

}  // namespace
