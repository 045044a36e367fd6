/*
 * Checks loading by path from a store bundle that lies inside a zip package. Store builds the
 * bundle bytes, Package wraps them in a zip in a temporary directory, and Mount makes the assets
 * reachable through Resources. The mount is global state, so the fixture undoes it after each
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "BundleTestUtil.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/io/ZipWriter.h"
#include "support/ResultAssert.h"

using namespace engine;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("vorn_res_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The store is unmounted and the bundles are unloaded before the package file under them
        // is deleted.
        Resources::Unmount();
        AssetBundle::UnloadAllAssetBundles(false);
        std::filesystem::remove_all(dir_);
    }
    // Returns the path of the written zip. It uses EXPECT because gtest's ASSERT macros work only
    // in functions that return void. The extra file list entry means the store has to be found by
    // its name. A second call in the same test writes to the same path.
    std::string Package(const std::vector<std::uint8_t>& store, const char* entry = Resources::kStoreEntry) {
        const auto path = (dir_ / "package.zip").string();
        ZipWriter w;
        EXPECT_TRUE(w.Create(path));
        EXPECT_TRUE(w.Add("assets/filelist.txt", std::vector<std::uint8_t>{'x'}));
        EXPECT_TRUE(w.Add(entry, store, false));
        EXPECT_TRUE(w.Close());
        return path;
    }
    std::filesystem::path dir_;
};

// Two of the three assets share the "Loading/" prefix and differ in type, which gives the LoadAll
// checks their counts: 2 for the folder and 1 for its text assets.
std::vector<std::uint8_t> Store(const std::string& name = Resources::kStoreBundleName) {
    auto version = std::make_shared<TextAsset>("packVersion", std::string_view("version=1.0.000\n"));
    auto bg = std::make_shared<Texture2D>(4, 2);
    bg->name("Loading/bg");
    auto lang = std::make_shared<TextAsset>("Loading/firstLang", std::string_view("FIRST_MSG_1=网络错误\n"));
    return vorn_test::BuildBundle(name, {version, bg, lang});
}

TEST_F(ResourcesTest, LoadsByPathFromTheStoreInThePackage) {
    ASSERT_OK(Resources::Mount(Package(Store())));
    auto version = Resources::Load<TextAsset>("packVersion");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), "version=1.0.000\n");
    auto bg = Resources::Load<Texture2D>("Loading/bg");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->width(), 4);
    // An asset with this path exists but is a texture, so the typed load returns null and not an
    // object of the wrong class.
    EXPECT_FALSE(Resources::Load<TextAsset>("Loading/bg")) << "the type must match";
    EXPECT_FALSE(Resources::Load("missing"));
    EXPECT_EQ(Resources::LoadAll("Loading").size(), 2u);
    EXPECT_EQ(Resources::LoadAll("Loading", AssetType::TextAsset).size(), 1u);
    EXPECT_EQ(Resources::LoadAll("").size(), 3u);
}

TEST_F(ResourcesTest, MissingOrWrongStoreLeavesNothingMounted) {
    std::string error;
    EXPECT_FALSE(Resources::Mount((dir_ / "none.zip").string()));
    // The package is a valid zip with a valid store, but under another entry name, so only the
    // lookup can fail.
    const auto refused = Resources::Mount(Package(Store(), "assets/other.ab"));
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_NE(error.find("no entry"), std::string::npos) << error;
    EXPECT_FALSE(Resources::isMounted());
    EXPECT_FALSE(Resources::Load("packVersion"));
    // The bytes are intact here and the bundle's own name is what is refused.
    const auto refused2 = Resources::MountBundle(Store("lib/other.ab"));
    EXPECT_FALSE(refused2.ok());
    error = refused2.error();
    EXPECT_NE(error.find("named"), std::string::npos);
    auto damaged = Store();
    // Byte 40 lies in the table, which starts at 32. The check value is not recomputed, so it no
    // longer matches.
    damaged[40] ^= 1;
    EXPECT_FALSE(Resources::MountBundle(damaged));
    EXPECT_FALSE(Resources::isMounted());
}

}  // namespace
