// LuaCallCSharpUtil as the scripts use it: resource loads whose callbacks hand over the asset as its own
// class, the multi-load's answer for no paths, web loads of text, and the text writers.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "LuaHostFixture.h"
#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/Texture2D.h"
#include "engine/io/AtomicFile.h"
#include "shell/common/FirstUtil.h"
#include "shell/resources/ResourceManager.h"
#include "support/ResultAssert.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using engine::LogType;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LuaCallCSharpUtilTest : public LuaHostFixture {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn-luautil-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_ / "data" / "out");
        auto& facts = engine::Application::facts();
        facts.persistentDataPath = (dir_ / "data").string();
        facts.packagePath = (dir_ / "missing-package.apk").string();
        ResourceManager::ResetState();
        LuaHostFixture::SetUp();
        host = StartHost("");
    }
    void TearDown() override {
        LuaHostFixture::TearDown();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        ResourceManager::ResetState();
        engine::Application::facts().persistentDataPath.clear();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A downloaded bundle holding the given assets.
    static void AddBundle(const std::string& bundleName, const std::vector<const engine::Asset*>& assets) {
        engine::AssetBundleWriter writer(bundleName);
        for (const auto* a : assets) ASSERT_OK(writer.Add(a->name(), a->assetType(), engine::AssetCodec::Encode(*a)));
        const auto bytes = writer.Build();
        ASSERT_TRUE(engine::WriteFileAtomically(FirstUtil::OutDir() + bundleName, bytes).ok());
        ResourceManager::sdFileDic[bundleName] = FirstUtil::CrcText(bytes);
    }

    // Runs frames until the Lua expression is true; bundles open on worker threads, so real time passes too.
    bool Until(const std::string& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            Lua(host, "UNTIL = (" + condition + ") == true");
            if (Global<bool>(host, "UNTIL").value_or(false)) return true;
            player->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::string Text(const std::string& expression) {
        Lua(host, "TEXT = tostring(" + expression + ")");
        return Global<std::string>(host, "TEXT").value_or("<none>");
    }

    fs::path dir_;
    MainLua* host = nullptr;
};

TEST_F(LuaCallCSharpUtilTest, LoadAssetHandsOverEachAssetAsItsOwnClass) {
    const engine::TextAsset item("item", std::string_view("return { answer = 42 }"));
    engine::Texture2D icon(2, 3);
    icon.name("icon");
    AddBundle("config/item.ab", {&item});
    AddBundle("ui/icon.ab", {&icon});
    Lua(host, R"lua(
        U = LuaCallCSharpUtil
        U.LoadAsset("config/item.txt", function(asset, path) item, itemPath = asset, path end, 0)
        U.LoadAsset("ui/icon.png", function(asset) icon = asset end, 0)
        U.LoadAsset("ui/missing.png", function(asset, path) missingCalled, missing, missingPath = true, asset, path end, 0)
        inFlight = U.CurrDownNum()
    )lua");
    // A path no list has answers at once, with nothing.
    EXPECT_EQ(Text("missingCalled and missing == nil and missingPath"), "ui/missing.png");
    EXPECT_EQ(Text("inFlight"), "2");
    ASSERT_TRUE(Until("item ~= nil and icon ~= nil"));
    EXPECT_EQ(Text("item.text"), "return { answer = 42 }");
    EXPECT_EQ(Text("#item.bytes .. ' ' .. item.name .. ' ' .. itemPath"), "22 item config/item.txt");
    EXPECT_EQ(Text("tostring(item):match('^TextAsset: ') ~= nil"), "true");
    EXPECT_EQ(Text("icon.width .. 'x' .. icon.height .. ' ' .. icon.name"), "2x3 icon");
    EXPECT_EQ(Text("icon.text"), "nil");  // a texture has no text
    // The loaded texture is the same object, and the same userdata, as the one the callback got.
    EXPECT_EQ(Text("rawequal(U.GetTexture2D('ui/icon.png', true), icon)"), "true");
    EXPECT_EQ(Text("U.GetMaterial('ui/icon.png')"), "nil");  // not a material: logged as missing
    EXPECT_NE(FindLog(LogType::Error, "找不到资源：请求路径：ui/icon.png"), nullptr);
    EXPECT_EQ(Text("U.CurrDownNum()"), "0");
    EXPECT_EQ(Text("U.HaveAsset('config/item.txt', false) and U.ContainAsset('config/item')"), "true");
    EXPECT_EQ(Text("U.ContainAsset('config/other')"), "false");

    // The manager lets go of the text when its last user unloads it; the script's reference still reads it.
    Lua(host, "U.UnloadAsset('config/item.txt'); collectgarbage(); collectgarbage()");
    EXPECT_FALSE(ResourceManager::Instance()->haveLoadDic.contains("config/item.ab"));
    EXPECT_EQ(Text("item.text"), "return { answer = 42 }");
}

TEST_F(LuaCallCSharpUtilTest, LoadMultAssetsAnswersNoPathsAtOnceAndEveryPathWhenAsked) {
    for (const char* paths : {"nil", "{}"}) {
        Lua(host, std::string("calls = {}; LuaCallCSharpUtil.LoadMultAssets(") + paths +
                      ", function(a, p) calls[#calls + 1] = {a, p} end, 0, true, false)");
        EXPECT_EQ(Text("#calls == 1 and calls[1][1] == nil and calls[1][2] == nil"), "true") << paths;
    }
    const engine::TextAsset a("a", std::string_view("A")), b("b", std::string_view("B"));
    AddBundle("t/a.ab", {&a});
    AddBundle("t/b.ab", {&b});
    Lua(host, R"lua(
        calls = {}
        LuaCallCSharpUtil.LoadMultAssets({"t/a.txt", "t/b.txt"}, function(asset, path)
            calls[#calls + 1] = (asset and asset.text or "nil") .. "@" .. tostring(path)
        end, 0, true, false)
    )lua");
    ASSERT_TRUE(Until("#calls == 3"));
    Lua(host, "table.sort(calls, function(x, y) return x < y end); CALLS = table.concat(calls, ' ')");
    EXPECT_EQ(Global<std::string>(host, "CALLS"), "A@t/a.txt B@t/b.txt nil@nil");
}

TEST_F(LuaCallCSharpUtilTest, AWebTextStaysReadableAfterItsCallbackAndAFailedQuietLoadLogsNothing) {
    const fs::path file = dir_ / "notice.txt";
    std::ofstream(file, std::ios::binary) << "服务器维护中";
    Lua(host, "U = LuaCallCSharpUtil; URL = 'file://" + file.string() + "'; MISSING = 'file://" +
                  (dir_ / "none.txt").string() + "'");
    Lua(host, R"lua(
        U.LoadHttpAsset(URL, 1, function(obj, url) notice, noticeUrl = obj, url end)
        U.LoadHttpAssetNotLog(MISSING, 1, function(obj, url) failedCalled, failed, failedUrl = true, obj, url end)
    )lua");
    ASSERT_TRUE(Until("notice ~= nil and failedCalled"));
    EXPECT_EQ(Text("noticeUrl == URL and failed == nil and failedUrl == MISSING"), "true");
    // Nothing but the script holds the text now.
    Lua(host, "collectgarbage(); collectgarbage()");
    for (int i = 0; i < 3; ++i) player->RunFrame();
    EXPECT_EQ(Text("notice.text"), "服务器维护中");
    EXPECT_EQ(Text("tostring(notice):match('^TextAsset: ') ~= nil"), "true");
    EXPECT_EQ(CountLogs(LogType::Error, ""), 0);
}

TEST_F(LuaCallCSharpUtilTest, TextWritersWriteWhereAskedAndReportFailuresWithoutRaising) {
    const std::string out = FirstUtil::OutDir();
    const fs::path absolute = dir_ / "abs.txt";
    Lua(host, "U = LuaCallCSharpUtil; ABS = '" + absolute.string() + "'; BAD = '" + (dir_ / "no" / "x.txt").string() + "'");
    Lua(host, R"lua(
        U.WriteOutText("version.txt", "version=1.0.001 ä中")
        U.WriteOutText("missing/dir.txt", "x")
        U.WriteOutText("../escape.txt", "x")
        U.WriteOutTextNew(ABS, "ä中\0z")
        U.WriteOutTextNew(BAD, "x")
        U.ResetInitPack()
    )lua");
    EXPECT_EQ(ReadFile(fs::path(out) / "version.txt"), "version=1.0.001 ??");
    EXPECT_EQ(ReadFile(fs::path(out) / "initPack.txt"), "0");
    EXPECT_FALSE(fs::exists(fs::path(out) / "missing"));
    EXPECT_FALSE(fs::exists(fs::path(out) / ".." / "escape.txt"));
    EXPECT_EQ(ReadFile(absolute), std::string("ä中\0z", 7));
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    // Both refused writes of WriteOutText and the failed absolute one are logged as exceptions.
    EXPECT_EQ(CountLogs(LogType::Exception, ""), 3);
    EXPECT_EQ(Text("U.ReadFileSync(ABS)"), "nil");
}

}  // namespace
}  // namespace vorn::test
