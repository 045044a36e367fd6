/*
 * Tests how the resource manager finds, loads, shares and releases assets, using real bundle files
 * in the temporary data directory. A typical test first lists its bundles with AddDownloaded and,
 * where dependencies matter, sets a manifest. It then calls LoadAsset and runs frames until the
 * callbacks have come. The outcome is read from the manager's own state: ResourceInfos for
 * resolved paths, haveLoadDic for bundles held, and LoadWaitingList with currentLoadNum for the
 * queue. Later tests cover raw file paths, refused writes and the disk-full alert.
 */
#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/log/Debug.h"
#include "shell/common/FirstUtil.h"

namespace vorn::test {
namespace {

using Loader = ResourceFixture;

// The bundle is found by the lower-cased path with its extension replaced by .ab, while the asset
// name keeps the caller's spelling: "UI/Icon.PNG" gives bundle "ui/icon.ab" and name "Icon". A
// path without an extension gets .ab added.
TEST_F(Loader, PathsResolveCaseInsensitivelyWithTheExtensionReplaced) {
    AddDownloaded("ui/icon.ab", {"Icon"});
    struct Case {
        std::string path;
        std::string bundle;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"UI/Icon.PNG", "ui/icon.ab", "Icon"},
        {"ui/icon.png", "ui/icon.ab", "icon"},
        {"ui/icon", "ui/icon.ab", "icon"},
        {"ui/icon.ab", "ui/icon.ab", "icon"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(rm_->HaveAsset(c.path)) << c.path;
        // The entry is stored under the path exactly as it was asked for, so two spellings of one
        // asset have two entries.
        const auto& info = rm_->ResourceInfos.at(c.path);
        EXPECT_EQ(info.vornDepedencePath, c.bundle) << c.path;
        EXPECT_EQ(info.name, c.name) << c.path;
        EXPECT_EQ(info.loadPath, FirstUtil::OutDir() + "ui/icon.ab");
    }
    engine::Debug::SetConsoleQuiet(true);
    EXPECT_FALSE(rm_->HaveAsset("ui/nothing.png"));
    engine::Debug::SetConsoleQuiet(false);
}

TEST_F(Loader, TwoRequestsInOneFrameShareOneLoadAndOneObject) {
    AddDownloaded("ui/panel.ab", {"panel"});
    LoadedObject first, second;
    int calls = 0;
    rm_->LoadAsset("ui/panel.prefab", [&](LoadedObject o, const std::string&) { first = o; ++calls; });
    // Differs from the first request only in case, so it must join the load already running: the
    // count below stays at 1 instead of 2.
    rm_->LoadAsset("UI/Panel.prefab", [&](LoadedObject o, const std::string&) { second = o; ++calls; });
    EXPECT_EQ(ResourceManager::currentLoadNum, 1);
    ASSERT_TRUE(RunUntil([&] { return calls == 2; }));
    ASSERT_NE(first, nullptr);
    // Compares pointers: both callbacks must get the same object, not two with equal text.
    EXPECT_EQ(first, second);
    EXPECT_EQ(TextOf(first), "ui/panel.ab:panel");
    EXPECT_EQ(ResourceManager::currentLoadNum, 0);
    // A cached result comes back synchronously.
    LoadedObject third;
    // No frame runs between this call and the check, so the object has to be handed over inside
    // LoadAsset.
    rm_->LoadAsset("ui/panel.prefab", [&](LoadedObject o, const std::string&) { third = o; });
    EXPECT_EQ(third, first);
}

// Ten loads may run at once. Of the 13 requests the first ten start, and those with index 10, 11
// and 12 wait.
TEST_F(Loader, TheEleventhBundleWaitsAndWaitingLoadsStartInArrivalOrder) {
    std::vector<std::string> paths;
    for (int i = 0; i < 13; ++i) {
        const std::string name = "b/n" + std::to_string(i);
        AddDownloaded(name + ".ab", {"n" + std::to_string(i)});
        paths.push_back(name + ".x");
    }
    int done = 0;
    // Only callbacks with an object are counted, so a single failed load keeps done below 13 and
    // the wait fails.
    for (const auto& p : paths) rm_->LoadAsset(p, [&](LoadedObject o, const std::string&) { done += o != nullptr; });
    EXPECT_EQ(ResourceManager::currentLoadNum, 10);
    const std::vector<std::string> waiting = {paths[10], paths[11], paths[12]};
    EXPECT_EQ(rm_->LoadWaitingList, waiting);
    // Whenever the queue shrinks, it shrinks from its front.
    ASSERT_TRUE(RunUntil([&] {
        const auto& now = rm_->LoadWaitingList;
        // Comparing from the back checks that what still waits is the tail of the original queue:
        // after two starts only paths[12] may be left. An empty queue passes too. The queue must
        // not be longer than the original one, which holds because no load is added from here on.
        EXPECT_TRUE(std::equal(now.rbegin(), now.rend(), waiting.rbegin())) << "queue order broken";
        EXPECT_LE(ResourceManager::currentLoadNum, 10);
        return done == 13;
    }));
    EXPECT_TRUE(rm_->LoadWaitingDic.empty());
}

TEST_F(Loader, AMissingDependencyStillLetsTheMainBundleLoad) {
    AddDownloaded("ui/main.ab", {"main"});
    AddDownloaded("ui/shared.ab", {"shared"});
    // The second dependency is neither written nor listed, so it cannot be resolved.
    SetManifest({{"ui/main.ab", {"ui/shared.ab", "ui/gone.ab"}}});
    LoadedObject got;
    bool called = false;
    engine::Debug::SetConsoleQuiet(true);
    rm_->LoadAsset("ui/main.prefab", [&](LoadedObject o, const std::string&) { got = o; called = true; });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    engine::Debug::SetConsoleQuiet(false);
    EXPECT_EQ(TextOf(got), "ui/main.ab:main");
    EXPECT_TRUE(rm_->haveLoadDic.contains("ui/shared.ab"));  // dependencies are kept as bundles
    EXPECT_FALSE(rm_->haveLoadDic.contains("ui/gone.ab"));
}

TEST_F(Loader, UserCountsReleaseBundlesAndSharedDependenciesStay) {
    AddDownloaded("a.ab", {"a"});
    AddDownloaded("b.ab", {"b"});
    AddDownloaded("common.ab", {"common"});
    AddDownloaded("shader/ui.ab", {"ui"});
    SetManifest({{"a.ab", {"common.ab"}}, {"b.ab", {"common.ab"}}});
    int calls = 0;
    auto count = [&](LoadedObject, const std::string&) { ++calls; };
    rm_->LoadAsset("a.prefab", count);
    rm_->LoadAsset("b.prefab", count);
    rm_->LoadAsset("shader/ui.shader", count);
    ASSERT_TRUE(RunUntil([&] { return calls == 3; }));
    // The asset is already loaded, so this only adds a user and there is nothing to wait for.
    rm_->LoadAsset("a.prefab", count);  // a second user of a
    struct Step {
        std::string unload;
        bool aLoaded, bLoaded, commonLoaded;
    };
    // The first unload takes a.ab from two users to one and nothing goes. The second releases
    // a.ab, but b.ab still holds common.ab. The third releases b.ab and, with its last user gone,
    // common.ab as well.
    const std::vector<Step> steps = {
        {"a.prefab", true, true, true},    // one user of a left
        {"a.prefab", false, true, true},   // common is still used by b
        {"b.prefab", false, false, false},
    };
    for (const auto& s : steps) {
        rm_->UnloadAsset(s.unload);
        EXPECT_EQ(rm_->haveLoadDic.contains("a.ab"), s.aLoaded);
        EXPECT_EQ(rm_->haveLoadDic.contains("b.ab"), s.bLoaded);
        EXPECT_EQ(rm_->haveLoadDic.contains("common.ab"), s.commonLoaded);
    }
    rm_->UnloadAsset("shader/ui.shader");
    // One load is followed by two unloads, so the bundle would be gone by now if it were counted
    // like the others.
    rm_->UnloadAsset("shader/ui.shader");
    EXPECT_TRUE(rm_->haveLoadDic.contains("shader/ui.ab"));  // shader bundles are never released
}

// The end of the group is signalled by a null object with an empty path. With perItem set, each
// asset also calls back with its own path; without it, the end signal is the only call.
TEST_F(Loader, MultiLoadWithAndWithoutPerItemCallbacks) {
    AddDownloaded("m/one.ab", {"one"});
    AddDownloaded("m/two.ab", {"two"});
    for (bool perItem : {true, false}) {
        std::vector<std::string> seen;
        bool finished = false;
        rm_->LoadMultAssets({"m/one.txt", "m/two.txt"}, [&](LoadedObject o, const std::string& p) {
            // A failed item would bring a null object but a path, so it would land in seen rather
            // than pass for the end signal.
            if (!o && p.empty()) finished = true;
            else seen.push_back(p);
        }, 0, perItem);
        ASSERT_TRUE(RunUntil([&] { return finished; }));
        // The assets may finish in either order, so they are sorted before the comparison.
        std::sort(seen.begin(), seen.end());
        const std::vector<std::string> expected =
            perItem ? std::vector<std::string>{"m/one.txt", "m/two.txt"} : std::vector<std::string>{};
        EXPECT_EQ(seen, expected);
    }
}

// No frame is run, so both callbacks must come from inside LoadAsset, and neither request may take
// a load slot.
TEST_F(Loader, UnlistedAndEmptyPathsCallBackWithNothingAtOnce) {
    int nothing = 0;
    engine::Debug::SetConsoleQuiet(true);
    rm_->LoadAsset("", [&](LoadedObject o, const std::string&) { nothing += o == nullptr; });
    rm_->LoadAsset("not/listed.png", [&](LoadedObject o, const std::string&) { nothing += o == nullptr; });
    engine::Debug::SetConsoleQuiet(false);
    EXPECT_EQ(nothing, 2);
    EXPECT_EQ(ResourceManager::currentLoadNum, 0);
}

TEST_F(Loader, ClearedCallbacksAreNotCalledButTheLoadCompletes) {
    AddDownloaded("late.ab", {"late"});
    bool called = false;
    rm_->LoadAsset("late.prefab", [&](LoadedObject, const std::string&) { called = true; });
    rm_->ClearLuaCallBack();
    // The callback can no longer signal the end, so the wait watches for the bundle itself.
    ASSERT_TRUE(RunUntil([&] { return rm_->haveLoadDic.contains("late.ab"); }));
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

TEST_F(Loader, ProgressSetsExistingAssetsAndForgetting) {
    AddDownloaded("p/main.ab", {"main"});
    AddDownloaded("p/dep.ab", {"dep"});
    SetManifest({{"p/main.ab", {"p/dep.ab"}}});
    // The total is 2 because the dependency p/dep.ab counts as well as the main bundle. Progress
    // reaches 2 only when both are loaded.
    EXPECT_EQ(rm_->InitProgressPaths({"p/main.prefab"}, 0), 2);
    EXPECT_EQ(rm_->GetCurrProgress(), 0);
    bool called = false;
    rm_->LoadAsset("p/main.prefab", [&](LoadedObject, const std::string&) { called = true; });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(rm_->GetCurrProgress(), 2);

    EXPECT_EQ(rm_->LoadExistsAsset<engine::TextAsset>("p/main.prefab")->text(), "p/main.ab:main");
    // The asset is loaded, but it is a text: asking for another type gives null rather than a
    // wrongly cast object.
    EXPECT_EQ(rm_->LoadExistsAsset<engine::Texture2D>("p/main.prefab", false), nullptr);  // wrong type
    engine::Debug::SetConsoleQuiet(true);
    EXPECT_EQ(rm_->LoadExistsAsset<engine::TextAsset>("never/asked.prefab"), nullptr);
    engine::Debug::SetConsoleQuiet(false);

    // An object loaded elsewhere (the boot's font) registered under its listed path is served from the cache.
    ResourceManager::appFileDic["lib/ttffont/gamefont.ab"] = "0000abcd";
    auto font = std::make_shared<engine::TextAsset>("gamefont", std::string_view("ttf"));
    // No bundle file exists for this path, so the load below can be answered only with the object
    // registered here.
    rm_->MualAddAsset("lib/ttffont/gamefont.ab", font, 1);
    LoadedObject served;
    rm_->LoadAsset("lib/ttffont/gamefont.ab", [&](LoadedObject o, const std::string&) { served = o; }, 1);
    EXPECT_EQ(served, font);

    // Drops the resolved path entry along with the bundle, whereas the unload tests above check
    // only the bundle.
    rm_->RemoveAsset("p/main.prefab");
    EXPECT_FALSE(rm_->haveLoadDic.contains("p/main.ab"));
    EXPECT_FALSE(rm_->ResourceInfos.contains("p/main.prefab"));
    rm_->UnloadAsset1("p/dep.ab");  // by bundle name: releases at once, whatever the count
    EXPECT_FALSE(rm_->haveLoadDic.contains("p/dep.ab"));
}

// No file is created for either name, so the answers come from the lists alone. A name in
// sdFileDic gives its path in the writable directory, and one that is not there gives an address
// inside the package.
TEST_F(Loader, RawFilePathsForDownloadedAndPackageFiles) {
    ResourceManager::sdFileDic["banks/master.bank"] = "00000001";
    std::vector<std::string> answers;
    rm_->GetBankPath("banks/master.bank", [&](std::string p) { answers.push_back(p); });
    rm_->GetBankPath("banks/other.bank", [&](std::string p) { answers.push_back(p); });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], FirstUtil::OutDir() + "banks/master.bank");
    EXPECT_EQ(answers[1].rfind("jar:file://", 0), 0u);
    EXPECT_NE(answers[1].find("!/assets/banks/other.bank"), std::string::npos);
}

TEST_F(Loader, AWriteOutsideTheWritableDirectoryIsRefused) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    engine::Debug::SetConsoleQuiet(true);
    // One name climbs out with "..", the other is an absolute path. Both must be refused by the
    // return value, without an exception.
    EXPECT_FALSE(rm_->WriteOutFile("../escape.bin", bytes));
    EXPECT_FALSE(rm_->WriteOutFile("/abs.bin", bytes));
    engine::Debug::SetConsoleQuiet(false);
    // The test never makes the folder "ok", so the write has to create it.
    EXPECT_TRUE(rm_->WriteOutFile("ok/inside.bin", bytes));
    EXPECT_TRUE(std::filesystem::exists(FirstUtil::OutDir() + "ok/inside.bin"));
}

}  // namespace
}  // namespace vorn::test

#include "shell/common/MainLuaEntry.h"

namespace vorn::test {
namespace {

// Three reports must give one alert: the first is not about a full disk, the second raises the
// alert with type 1, and the third is held back because one was already sent.
TEST_F(Loader, TheDiskFullAlertReachesTheScriptsOncePerRun) {
    std::vector<int> alerts;
    MainLuaEntry::LuaAlert = [&](int type) { alerts.push_back(type); };
    rm_->ShowDiskFull("Permission denied");
    rm_->ShowDiskFull("Disk full. Cannot write out/a.ab");
    rm_->ShowDiskFull("Disk full. Cannot write out/b.ab");
    // The handler is static and refers to the local alerts vector, so it is cleared before the
    // test returns.
    MainLuaEntry::LuaAlert = nullptr;
    EXPECT_EQ(alerts, std::vector<int>{1});
}

}  // namespace
}  // namespace vorn::test
