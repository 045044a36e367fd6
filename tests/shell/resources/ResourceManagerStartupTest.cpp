/*
 * Checks how the resource manager starts up: it merges the three file indexes, loads two script
 * bundles and the common bundles, and then calls the completion callback. Tests put bundles into
 * the downloaded set, pass a copy of that index to InitFileDic and run frames until the callback
 * or a logged step appears. One test feeds ParseLua directly instead. Results are read from static
 * state (the indexes, the script table and the step log), so the fixture clears the log after its
 * base has been set up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ResourceFixture.h"
#include "engine/log/Debug.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Util.h"
#include "shell/host/MainLua.h"

namespace vorn::test {
namespace {

class Startup : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        FirstUtil::stepLogList.clear();
        engine::Debug::SetConsoleQuiet(true);
    }
    void TearDown() override {
        // The quiet switch is global, so it is undone here to keep later tests' console output.
        engine::Debug::SetConsoleQuiet(false);
        ResourceFixture::TearDown();
    }
    // A script bundle as the packer ships it: masked with the content mask.
    void AddScripts(const std::string& bundle, const std::vector<std::string>& scripts) {
        auto bytes = MakeBundle(bundle, scripts);
        Util::_MaskData(bytes);
        AddDownloadedBytes(bundle + ".ab", bytes);
    }
    void AddCommons() {
        AddDownloaded("prefab/ui/common/fontprefab.ab", {"FontPrefab"});
        AddDownloaded("shader/ui/ui-default-gray.ab", {"ui-default-gray"});
    }
    // Matches at the start of a line only, so a step can be checked without its variable tail.
    bool StepLogged(std::string_view prefix) const {
        return std::any_of(FirstUtil::stepLogList.begin(), FirstUtil::stepLogList.end(),
                           [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }
};

// a.ab has CRC 1 everywhere, so the app's copy serves and the other two entries go. b.ab differs
// between app (2) and downloaded (3), so the downloaded entry stays, while the server's 3 equals
// it and goes. That leaves c.ab as the single file to update.
TEST_F(Startup, TheIndexSkipsCopiesIdenticalToALocalOne) {
    const ResourceManager::FileDic app = {{"a.ab", "00000001"}, {"b.ab", "00000002"}};
    const ResourceManager::FileDic sd = {{"a.ab", "00000001"}, {"b.ab", "00000003"}};
    const ResourceManager::FileDic ser = {{"a.ab", "00000001"}, {"b.ab", "00000003"}, {"c.ab", "00000004"}};
    rm_->InitFileDic(app, sd, ser, [] {});
    EXPECT_EQ(ResourceManager::sdFileDic, (ResourceManager::FileDic{{"b.ab", "00000003"}}));
    EXPECT_EQ(ResourceManager::serverFileDic, (ResourceManager::FileDic{{"c.ab", "00000004"}}));
    EXPECT_EQ(rm_->hotUpdateList, (std::vector<std::string>{"c.ab"}));
    EXPECT_EQ(rm_->updateInfo.AllCount, 1);
    // The upper-case name finds b.ab, so the lookup ignores case.
    EXPECT_TRUE(rm_->ContainAsset("B"));
    EXPECT_FALSE(rm_->ContainAsset("c"));  // only the server has it
    for (const char* step : {"111,InitFileDic", "111,InitappFileDic", "111,InitsdFileDic", "111,InitserverFileDic",
                             "112,InitFileDicFinish"})
        EXPECT_TRUE(StepLogged(step)) << step;
}

TEST_F(Startup, CompletesOnceAfterBothScriptBundlesAndTheCommonBundles) {
    AddScripts("lua/lua_main", {"LuaStart", "Shared"});
    AddScripts("lua/lua_config", {"Config"});
    AddCommons();
    AddDownloadedBytes("Android", ManifestBundle({{"prefab/ui/common/fontprefab.ab", {}}}));
    int completions = 0;
    bool readyWhenCalled = false;
    // InitFileDic rebuilds this static index, so the argument is a separate copy.
    auto sd = ResourceManager::sdFileDic;
    rm_->InitFileDic({}, sd, {}, [&] {
        ++completions;
        // Sampled inside the callback, because checking afterwards could not tell a completion
        // that came too early.
        readyWhenCalled = rm_->loadLua == 2 && rm_->loadCommon;
    });
    ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
    // The extra frames give a wrong second completion time to show up.
    player_->RunFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(readyWhenCalled);
    ASSERT_NE(rm_->abDepenceInfos, nullptr);
    EXPECT_TRUE(rm_->abDepenceInfos->HasBundle("prefab/ui/common/fontprefab.ab"));
    for (const char* script : {"LuaStart", "Shared", "Config"}) EXPECT_TRUE(MainLua::LuaDic.contains(script)) << script;
    EXPECT_EQ(MainLua::LuaDic.at("LuaStart")->text(), "lua/lua_main:LuaStart");
    EXPECT_TRUE(StepLogged("116,CommonFirstLoad"));
    EXPECT_TRUE(StepLogged("loadLua:2 == loadCommon:True"));
}

TEST_F(Startup, AMissingCommonBundleStillCompletesButAMissingScriptBundleStopsTheStart) {
    AddScripts("lua/lua_main", {"LuaStart"});
    AddScripts("lua/lua_config", {"Config"});
    bool completed = false;
    auto sd = ResourceManager::sdFileDic;
    rm_->InitFileDic({}, sd, {}, [&] { completed = true; });
    ASSERT_TRUE(RunUntil([&] { return completed; }));  // no common bundles, no manifest

    // Restarts the fixture by hand so the second half gets a fresh manager. The framework's own
    // TearDown at the end then pairs with this SetUp.
    TearDown();
    SetUp();
    AddScripts("lua/lua_main", {"LuaStart"});
    AddCommons();
    FirstUtil::stepLogList.clear();
    completed = false;
    sd = ResourceManager::sdFileDic;
    rm_->InitFileDic({}, sd, {}, [&] { completed = true; });
    // The result is ignored on purpose: the log check at the end reports a missing step. The
    // frames after it give a wrong completion its chance.
    RunUntil([&] { return StepLogged("1171,ParseLuaError"); }, 2000);
    player_->RunFrames(30);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(StepLogged("1171,ParseLuaErrorlua/lua_config"));
}

TEST_F(Startup, TheLaterScriptBundleWinsForTheSameName) {
    auto bundleBytes = [](const std::string& bundle) {
        auto bytes = MakeBundle(bundle, {"Common"});
        Util::_MaskData(bytes);
        return std::make_shared<engine::TextAsset>(bundle, std::move(bytes));
    };
    rm_->ParseLua(bundleBytes("lua/lua_config"), "lua/lua_config");
    rm_->ParseLua(bundleBytes("lua/lua_main"), "lua/lua_main");
    EXPECT_EQ(MainLua::LuaDic.at("Common")->text(), "lua/lua_main:Common");
    // Counts parsed bundles, not scripts: two bundles supplied the one name "Common".
    EXPECT_EQ(rm_->loadLua, 2);
}

}  // namespace
}  // namespace vorn::test
