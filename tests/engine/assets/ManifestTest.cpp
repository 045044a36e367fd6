/*
 * Checks how a manifest answers dependency questions and that it survives being stored in a
 * bundle. The graphs are built with AddBundle, and the expected lists fix the order as well as the
 * content, since a bundle's dependencies have to come before the bundle itself.
 */
#include <gtest/gtest.h>

#include "BundleTestUtil.h"
#include "engine/assets/AssetBundleManifest.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

TEST(ManifestTest, AllDependenciesComeLeavesFirstEachOnce) {
    AssetBundleManifest m;
    // ui/main -> atlas/common, font ; atlas/common -> shader ; font -> shader ; shader -> (none)
    m.AddBundle("ui/main.ab", {"lib/atlas/common_atlas.ab", "lib/ttffont/gamefont.ab", "lib/atlas/common_atlas.ab"});
    m.AddBundle("lib/atlas/common_atlas.ab", {"shader/ui.ab"});
    m.AddBundle("lib/ttffont/gamefont.ab", {"shader/ui.ab"});
    m.AddBundle("shader/ui.ab");
    EXPECT_EQ(m.GetDirectDependencies("ui/main.ab"), (Names{"lib/atlas/common_atlas.ab", "lib/ttffont/gamefont.ab"}));
    // The walk goes down the atlas branch first and lists a bundle once its own dependencies are
    // listed: shader, then atlas. The font finds shader already listed and adds only itself.
    EXPECT_EQ(m.GetAllDependencies("ui/main.ab"),
              (Names{"shader/ui.ab", "lib/atlas/common_atlas.ab", "lib/ttffont/gamefont.ab"}));
    EXPECT_EQ(m.GetAllDependencies("shader/ui.ab"), Names{});
    EXPECT_EQ(m.GetAllDependencies("unknown.ab"), Names{});
    // Names come back sorted and not in the order they were added, which began with ui/main.ab.
    EXPECT_EQ(m.GetAllAssetBundles(),
              (Names{"lib/atlas/common_atlas.ab", "lib/ttffont/gamefont.ab", "shader/ui.ab", "ui/main.ab"}));
}

TEST(ManifestTest, CyclesAndLongChainsEnd) {
    AssetBundleManifest m;
    m.AddBundle("a", {"b"});
    m.AddBundle("b", {"c"});
    m.AddBundle("c", {"a", "b"});
    // From a the walk reaches b and then c, whose links lead back to bundles already visited. It
    // therefore lists c, then b, and leaves out a, the starting point.
    EXPECT_EQ(m.GetAllDependencies("a"), (Names{"c", "b"}));
    EXPECT_EQ(m.GetAllDependencies("c"), (Names{"b", "a"}));
    AssetBundleManifest chain;
    for (int i = 0; i < 5000; ++i) chain.AddBundle("n" + std::to_string(i), {"n" + std::to_string(i + 1)});
    // The result is n1 to n5000. The last one was never added and is known only as a dependency,
    // but it still counts.
    EXPECT_EQ(chain.GetAllDependencies("n0").size(), 5000u);
}

TEST(ManifestTest, ManifestBundleRoundTripsAndNamesItsAsset) {
    vorn_test::BundleGuard guard;
    auto m = std::make_shared<AssetBundleManifest>();
    m->AddBundle("x.ab", {"y.ab"});
    m->AddBundle("y.ab");
    auto bundle = AssetBundle::LoadFromMemory(vorn_test::BuildBundle("Android", {m})).value_or(nullptr);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllAssetNames(), (Names{"AssetBundleManifest"}));
    auto back = bundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kAssetName);
    ASSERT_TRUE(back);
    bundle->Unload(false);
    // The loaded manifest must keep working after its bundle is unloaded with false.
    EXPECT_EQ(back->GetAllDependencies("x.ab"), Names{"y.ab"});
    EXPECT_TRUE(back->HasBundle("y.ab"));
}

}  // namespace
