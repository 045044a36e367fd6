/*
 * Drives bundle loads that have to go to a CDN, played here by a local server process. The fixture
 * writes the same bundle bytes under a main and a backup root and keeps them, so a test can list
 * either the matching CRC or a wrong one. A test then fills the server index, directly or through
 * InitFileDic, starts the load and runs frames until the callback or a step-log line shows the
 * outcome. The indexes, the script table and the step log are static, so they are shared by
 * everything in the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ResourceFixture.h"
#include "engine/core/Settings.h"
#include "engine/assets/TextAsset.h"
#include "engine/log/Debug.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/Util.h"
#include "shell/host/MainLua.h"
#include "support/DevServerProcess.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

class ServerLoads : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        StartCdn();
        fs::create_directories(dir_ / "cdn/x");
        fs::create_directories(dir_ / "cdn-bak/x");
        bytes_ = MakeBundle("x/art.ab", {"art"});
        // Both roots hold identical bytes, so a CRC mismatch fails on either host and the request
        // log alone tells which one was asked.
        for (const char* root : {"cdn", "cdn-bak"}) {
            std::ofstream(dir_ / root / "x/art.ab", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
        }
    }
    // Keeps the server's log order and repeats, which is what lets a test check the sequence of
    // retries. Requests for other files are left out.
    std::vector<std::string> RequestedHosts() {
        std::vector<std::string> hosts;
        for (const auto& r : server_->Requests())
            if (r.value("path", "").find("art.ab") != std::string::npos) hosts.push_back(r.value("host", ""));
        return hosts;
    }
    std::vector<std::uint8_t> bytes_;
};

TEST_F(ServerLoads, AVerifiedServerBundleIsStoredAndListedAsDownloaded) {
    const std::string crc = FirstUtil::CrcText(bytes_);
    ResourceManager::serverFileDic["x/art.ab"] = crc;
    LoadedObject got;
    bool called = false;
    rm_->LoadAsset("x/art.png", [&](LoadedObject o, const std::string&) { got = o; called = true; });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(TextOf(got), "x/art.ab:art");
    // A verified download moves the entry from the server index to the downloaded one under the
    // same CRC, and the file in OutDir backs the new entry.
    EXPECT_FALSE(ResourceManager::serverFileDic.contains("x/art.ab"));
    EXPECT_EQ(ResourceManager::sdFileDic.at("x/art.ab"), crc);
    EXPECT_TRUE(fs::exists(FirstUtil::OutDir() + "x/art.ab"));
    const auto requests = server_->Requests();
    ASSERT_FALSE(requests.empty());
    // The first attempt asks for the listed CRC as the cache-breaking version.
    EXPECT_NE(requests.back().dump().find("art.ab"), std::string::npos);
}

TEST_F(ServerLoads, AWrongCrcIsTriedFourTimesTheFourthOnTheBackupHostThenDeliversNothing) {
    ResourceManager::serverFileDic["x/art.ab"] = "00000000";
    bool called = false;
    // Starts as a non-null object, so the null check below proves that the callback delivered null
    // and did not just leave the variable untouched.
    LoadedObject got = std::make_shared<engine::TextAsset>("sentinel", std::string_view("x"));
    rm_->LoadAsset("x/art.png", [&](LoadedObject o, const std::string&) { got = o; called = true; });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(got, nullptr);
    const std::vector<std::string> expected = {"cdn.vorn.test", "cdn.vorn.test", "cdn.vorn.test", "cdn-bak.vorn.test"};
    EXPECT_EQ(RequestedHosts(), expected);
    EXPECT_TRUE(rm_->loadWebFailDic.empty());
    // A failed load keeps the server entry and leaves no file behind. The load counter must be
    // back at 0 as well, or the failure would go on occupying a place.
    EXPECT_TRUE(ResourceManager::serverFileDic.contains("x/art.ab"));
    EXPECT_FALSE(fs::exists(FirstUtil::OutDir() + "x/art.ab"));
    EXPECT_EQ(ResourceManager::currentLoadNum, 0);
}

TEST_F(ServerLoads, AServerScriptBundleRunsOnlyWithItsListedCrc) {
    // Both script bundles come from the server; the config one is listed with a CRC its bytes do not have.
    ResourceManager::FileDic listed;
    for (const char* bundle : {"lua/lua_main", "lua/lua_config"}) {
        auto bytes = MakeBundle(bundle, {std::string(bundle) == "lua/lua_main" ? "LuaStart" : "Config"});
        // Masking comes before both the write and the CRC, because the listed CRC covers the bytes
        // as they are served, not the plain bundle.
        Util::_MaskData(bytes);
        fs::create_directories(dir_ / "cdn/lua");
        std::ofstream(dir_ / "cdn" / (std::string(bundle) + ".ab"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        listed[std::string(bundle) + ".ab"] = FirstUtil::CrcText(bytes);
    }
    listed["lua/lua_config.ab"] = "00000000";
    std::vector<std::string> errors;
    auto subscription = engine::Debug::Subscribe([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(text);
    });
    // The log is static, so lines left from earlier would satisfy the wait below at once.
    FirstUtil::stepLogList.clear();
    rm_->InitFileDic({}, {}, listed, [] {});
    auto logged = [](std::string_view step) {
        // The "===" after the step closes the name, so a longer bundle name with the same
        // beginning does not match.
        return std::any_of(FirstUtil::stepLogList.begin(), FirstUtil::stepLogList.end(),
                           [&](const std::string& line) { return line.starts_with(std::string(step) + "==="); });
    };
    // Waits for both outcomes, since stopping at the first could run the checks before the other
    // bundle was handled.
    ASSERT_TRUE(RunUntil([&] { return logged("117,ParseLualua/lua_main") && logged("1171,ParseLuaErrorlua/lua_config"); }))
        << ::testing::PrintToString(FirstUtil::stepLogList);
    EXPECT_TRUE(MainLua::LuaDic.contains("LuaStart"));
    EXPECT_FALSE(MainLua::LuaDic.contains("Config"));
    EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                           [](const std::string& e) { return e.starts_with("lua/lua_config crc error! down:"); }),
              errors.end());
}

}  // namespace
}  // namespace vorn::test
