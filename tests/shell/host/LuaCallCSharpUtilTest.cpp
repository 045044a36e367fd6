// LuaCallCSharpUtil as the scripts use it: resource loads whose callbacks hand over the asset as its own
// class, the multi-load's answer for no paths, web loads of text, and the text writers.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "LuaHostFixture.h"
#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/Texture2D.h"
#include "engine/io/AtomicFile.h"
#include "hosts/android/AndroidHost.h"
#include "shell/common/FirstUtil.h"
#include "shell/host/LuaCallCSharpUtil.h"
#include "shell/resources/ResourceManager.h"
#include "support/ResultAssert.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using engine::LogType;

// Drives LuaCallCSharpUtil from scripts in a started host and checks the Lua globals, files and
// log lines that result. Each test has a temporary folder that serves as the data directory;
// bundles are built there and entered in the resource list before a script asks for them. Loads
// answer in later frames, so a test starts one, runs frames until a Lua expression is true and
// then reads results back as text. The paths, the resource lists and the Android host's record are
// shared by the whole process, so they are set or cleared before use.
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
        // The paths are set and the resource state is cleared before the fixture and the host
        // start, so that both start on this test's folder. The package path names a file that does
        // not exist, which leaves the bundles added by the test as the ones to be found.
        facts.persistentDataPath = (dir_ / "data").string();
        facts.packagePath = (dir_ / "missing-package.apk").string();
        ResourceManager::ResetState();
        LuaHostFixture::SetUp();
        host = StartHost("");
    }
    void TearDown() override {
        LuaHostFixture::TearDown();
        // The host goes first, so that no script is still running when the bundles and their
        // assets are unloaded; the folder goes last. The error code keeps a failed removal from
        // throwing.
        engine::AssetBundle::UnloadAllAssetBundles(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A downloaded bundle holding the given assets.
    static void AddBundle(const std::string& bundleName, const std::vector<const engine::Asset*>& assets) {
        engine::AssetBundleWriter writer(bundleName);
        for (const auto* a : assets) ASSERT_OK(writer.Add(a->name(), a->assetType(), engine::AssetCodec::Encode(*a)));
        const auto bytes = writer.Build();
        ASSERT_TRUE(engine::WriteFileAtomically(FirstUtil::OutDir() + bundleName, bytes).ok());
        // Writing the file is not enough: a load looks the bundle up in this list, under its name
        // relative to the output folder and with the checksum of its bytes. An asset path maps to
        // a bundle by its extension, so config/item.txt is looked for in config/item.ab.
        ResourceManager::sdFileDic[bundleName] = FirstUtil::CrcText(bytes);
    }

    // Runs frames until the Lua expression is true. Bundle opens and local web loads are taken in at a fixed
    // point of the frame on the virtual clock, so a frame bound is enough: no wall-clock time is involved.
    bool Until(const std::string& condition, long long maxFrames = 600) {
        return player->RunUntil(
            [&] {
                // Comparing with true turns the result into a real boolean, so nil counts as not
                // yet. A condition that yields some other value, such as a string, would never be
                // met.
                Lua(host, "UNTIL = (" + condition + ") == true");
                return Global<bool>(host, "UNTIL").value_or(false);
            },
            maxFrames);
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
    // Three loads were started, but the missing one was answered at once, so two remain.
    EXPECT_EQ(Text("inFlight"), "2");
    ASSERT_TRUE(Until("item ~= nil and icon ~= nil"));
    EXPECT_EQ(Text("item.text"), "return { answer = 42 }");
    // The first number is the byte length of the text, 22 for "return { answer = 42 }".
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
    // The manager has dropped the bundle's entry although the script still holds the asset, so the
    // read below depends on the script's reference alone.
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
    // Two paths give three calls: one for each asset, and one with nil for both arguments.
    Lua(host, R"lua(
        calls = {}
        LuaCallCSharpUtil.LoadMultAssets({"t/a.txt", "t/b.txt"}, function(asset, path)
            calls[#calls + 1] = (asset and asset.text or "nil") .. "@" .. tostring(path)
        end, 0, true, false)
    )lua");
    ASSERT_TRUE(Until("#calls == 3"));
    // The order in which the bundles finish is not part of the check, so the calls are sorted.
    // Capitals come before small letters, which puts the nil entry last.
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
    // These frames give anything that would release the text together with its finished load the
    // time to do so.
    for (int i = 0; i < 3; ++i) player->RunFrame();
    EXPECT_EQ(Text("notice.text"), "服务器维护中");
    EXPECT_EQ(Text("tostring(notice):match('^TextAsset: ') ~= nil"), "true");
    EXPECT_EQ(CountLogs(LogType::Error, ""), 0);
}

TEST_F(LuaCallCSharpUtilTest, TextWritersWriteWhereAskedAndReportFailuresWithoutRaising) {
    const std::string out = FirstUtil::OutDir();
    const fs::path absolute = dir_ / "data" / "abs.txt";
    Lua(host, "U = LuaCallCSharpUtil; ABS = '" + absolute.string() + "'; BAD = '" + (dir_ / "data" / "no" / "x.txt").string() + "'");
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
    // The writer does not create missing folders; the write fails instead.
    EXPECT_FALSE(fs::exists(fs::path(out) / "missing"));
    EXPECT_FALSE(fs::exists(fs::path(out) / ".." / "escape.txt"));
    // WriteOutTextNew keeps UTF-8 and zero bytes: 2 + 3 + 1 + 1 makes 7. The length is given
    // because a C string would end at the zero.
    EXPECT_EQ(ReadFile(absolute), std::string("ä中\0z", 7));
    EXPECT_FALSE(fs::exists(dir_ / "data" / "no"));
    // Both refused writes of WriteOutText and the failed absolute one are logged as exceptions.
    EXPECT_EQ(CountLogs(LogType::Exception, ""), 3);
    EXPECT_EQ(Text("U.ReadFileSync(ABS)"), "nil");
}

TEST_F(LuaCallCSharpUtilTest, WriteOutTextNewWritesOnlyInsideTheDataDirectory) {
    const fs::path data = dir_ / "data";
    fs::create_directories(dir_ / "outside");
    std::ofstream(dir_ / "outside" / "victim.txt") << "untouched";
    // Two links lead out of the data directory, one to a folder and one straight to a file, and
    // the third stays inside. The rows thus show that a link is judged by where it leads.
    fs::create_directory_symlink(dir_ / "outside", data / "link_out");
    fs::create_symlink(dir_ / "outside" / "victim.txt", data / "victim_link.txt");
    fs::create_directory_symlink(data / "out", data / "link_in");
    struct Case {
        std::string path;     // as the script gives it
        // nullptr means the write must be refused and logged.
        const char* written;  // the file that must then hold the text, relative to the data directory
    };
    const std::string d = data.string();
    // A path has to be absolute and lead to a file in an existing folder under the data directory.
    // The parts ".." and "." are refused as such, so out/../up.txt fails although it would end up
    // inside, whereas a doubled slash is accepted. The directory itself and its out folder are
    // refused because they are not files.
    const Case cases[] = {
        {d + "/note.txt", "note.txt"},
        {"relative.txt", nullptr},  // relative to the working folder, which is elsewhere
        {d + "/out/deeper.txt", "out/deeper.txt"},
        {d + "/link_in/through.txt", "out/through.txt"},  // a link that stays inside
        {d + "//doubled.txt", "doubled.txt"},
        {d + "/out/../up.txt", nullptr},
        {"../escape.txt", nullptr},
        {"out/../../escape.txt", nullptr},
        {(dir_ / "outside" / "direct.txt").string(), nullptr},
        {d + "/link_out/x.txt", nullptr},
        {d + "/victim_link.txt", nullptr},
        {d + "/missing/x.txt", nullptr},
        {d, nullptr},
        {d + "/out", nullptr},
        {"a\\b.txt", nullptr},
        {"", nullptr},
        {d + "/./dot.txt", nullptr},
    };
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The path is passed as a global and not pasted into the chunk, so a backslash in it needs
        // no escaping.
        host->luaEnv()->SetGlobal("P", c.path);
        Lua(host, "LuaCallCSharpUtil.WriteOutTextNew(P, 'text of ' .. P)");
        // refused is the number of log lines expected so far. The first row logs nothing and 0 > 0
        // is false; relative.txt makes it 1 > 0, and refused becomes 1; the next accepted row
        // compares 1 > 1 and counts as not logged. A refusal that logged twice would therefore
        // upset the next accepted row.
        const bool logged = CountLogs(LogType::Exception, "WriteOutTextNew") > refused;
        if (c.written) {
            // The text contains the path, so each row's content is its own and a file left by
            // another row cannot pass.
            EXPECT_EQ(ReadFile(data / c.written), "text of " + c.path);
            EXPECT_FALSE(logged);
        } else {
            EXPECT_TRUE(logged) << "refused without a log line";
            ++refused;
        }
    }
    // A log line alone does not prove that nothing was written, so the places the refused paths
    // point to are checked too.
    EXPECT_EQ(ReadFile(dir_ / "outside" / "victim.txt"), "untouched");
    EXPECT_FALSE(fs::exists(dir_ / "outside" / "x.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "outside" / "direct.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "escape.txt"));
    EXPECT_FALSE(fs::exists(data / "up.txt"));
}

TEST_F(LuaCallCSharpUtilTest, ContainAssetNamesBundlesAsLoadsDoAndAWrongPathSaysWhatWasMeant) {
    const engine::TextAsset banner("banner", std::string_view("x"));
    AddBundle("lib/tex/banner.ab", {&banner});
    struct Case {
        const char* path;
        bool contained;
    };
    // Case is ignored and the extension gives way to .ab, so Lib/Tex/Banner.png finds
    // lib/tex/banner.ab. A doubled .ab is not reduced to one, and an empty path is simply not
    // contained.
    for (const Case& c : {Case{"lib/tex/banner.ab", true}, Case{"lib/tex/banner", true}, Case{"Lib/Tex/Banner.png", true},
                          Case{"lib/tex/banner.ab.ab", false}, Case{"lib/tex/other", false}, Case{"", false}}) {
        host->luaEnv()->SetGlobal("P", std::string(c.path));
        EXPECT_EQ(Text("LuaCallCSharpUtil.ContainAsset(P)"), c.contained ? "true" : "false") << c.path;
    }
    // The first path is one letter off a listed bundle in the same folder, so the log names that
    // bundle. The second has none near it, and its message ends without a suggestion.
    Lua(host, "LuaCallCSharpUtil.LoadAsset('lib/tex/baner.png', function() end, 0)");
    Lua(host, "LuaCallCSharpUtil.LoadAsset('ui/elsewhere/nothing.png', function() end, 0)");
    EXPECT_NE(FindLog(LogType::Error, "请求错误的路径:lib/tex/baner.png (bundle lib/tex/baner.ab is in no file list; "
                                      "listed nearby: lib/tex/banner.ab)"),
              nullptr);
    EXPECT_NE(FindLog(LogType::Error, "请求错误的路径:ui/elsewhere/nothing.png (bundle ui/elsewhere/nothing.ab is in no "
                                      "file list)"),
              nullptr);
}

TEST_F(LuaCallCSharpUtilTest, DeviceCallsReachTheActivityTheSdkAndTheEngine) {
    // The calls are counted from the start of the record, so whatever earlier tests left there has
    // to go.
    hosts::AndroidHost::Get().Reset();
    Lua(host, R"lua(
        U = LuaCallCSharpUtil
        U.CallSpecialAndroidFunc("vibrate", nil)
        U.CallSpecialAndroidFunc("share", {"text", 3, 2.5, true, 5000000000})
        U.WXShareAppMessage(nil)
        U.WXShareAppMessage({title = "邀请", query = "from=1"})
    )lua");
    const auto activity = hosts::AndroidHost::Get().ActivityCalls();
    ASSERT_EQ(activity.size(), 2u);
    EXPECT_EQ(activity[0].method, "vibrate");
    EXPECT_TRUE(activity[0].args.empty());
    // Arguments arrive as text: whole numbers stay whole, 2.5 gets six decimals, and 5000000000 is
    // above the 32-bit limit of 2147483647, so it shows that integers are not cut short.
    EXPECT_EQ(activity[1].args, (std::vector<std::string>{"text", "3", "2.500000", "true", "5000000000"}));
    std::vector<std::string> shares;
    for (const auto& call : hosts::AndroidHost::Get().SdkCalls())
        if (call.method == "invoke" && call.args.size() == 2 && call.args[0] == "shareAppMessage")
            shares.push_back(call.args[1]);
    ASSERT_EQ(shares.size(), 2u);
    // The message has all four fields even for nil, with empty strings for what the script left
    // out.
    EXPECT_EQ(shares[0], R"({"title":"","imageUrl":"","imageUrlId":"","query":""})");
    EXPECT_EQ(shares[1], R"({"title":"邀请","imageUrl":"","imageUrlId":"","query":"from=1"})");
    // A wrong argument is the script's error, named.
    EXPECT_FALSE(host->luaEnv()->DoString("LuaCallCSharpUtil.WXShareAppMessage({title = 5})", "test"));

    EXPECT_FALSE(LuaCallCSharpUtil::exitRequested());
    // ExitApp only raises the request; the player quits in the frame that follows.
    Lua(host, "LuaCallCSharpUtil.ExitApp()");
    EXPECT_TRUE(LuaCallCSharpUtil::exitRequested());
    player->RunFrame();
    EXPECT_TRUE(player->hasQuit());
}

TEST_F(LuaCallCSharpUtilTest, SceneEntryPointsFromAScript) {
    // The ray's direction has length 3, yet the distance is 10 - 2.5 = 7.5 and not a third of it,
    // so it is measured in world units. GetValue counts from 0 even for a Lua table, so index 1
    // gives the second vector, and with one element it raises. The mask -1 has every bit set and
    // takes in all layers. DestroyImmediate makes the last two checks possible without running a
    // frame.
    Lua(host, R"lua(
        U = LuaCallCSharpUtil
        local ground = GameObject("ground")
        ground.transform.position = Vector3(0, 2, 0)
        local box = U.AddMissingComponent(ground, "BoxCollider")
        assert(box ~= nil and U.AddMissingComponent(ground, "BoxCollider") == box, "added once")
        assert(U.AddMissingComponent(nil, "BoxCollider") == nil, "nil object")
        local hit, info = U.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -3, 0)))
        assert(hit and info.transform == ground.transform, "first form")
        assert(math.abs(info.point.y - 2.5) < 1e-5 and math.abs(info.distance - 7.5) < 1e-5, "hit record")
        local y
        hit, y = U.Raycast(0, 10, 0, 0, -1, 0, 100, -1)
        assert(hit and math.abs(y - 2.5) < 1e-5, "second form")
        hit, y = U.Raycast(50, 10, 0, 0, -1, 0, 100, -1)
        assert(not hit and math.abs(y - 2.5) < 1e-5, "a miss keeps the previous hit's y")
        local child = GameObject("child")
        child.transform:SetParent(ground.transform)
        U.SetLayer(ground, 5)
        assert(ground.layer == 5 and child.layer == 5, "layers")
        U.SetLayer(child.transform, 6)
        assert(ground.layer == 5 and child.layer == 6, "layer of a transform's subtree")
        local image = U.AddMissingComponent(child, Image)
        local rt = U.AddMissingComponent(child, RectTransform)
        assert(image ~= nil and U.GetRectTransform(child) == rt and U.GetRectTransform(ground) == nil, "rect transform")
        assert(U.GetValue({Vector3(1, 2, 3), Vector3(4, 5, 6)}, 1).y == 5, "GetValue")
        assert(not pcall(U.GetValue, {Vector3(1, 2, 3)}, 1), "index outside the list")
        GameObject.DestroyImmediate(ground)
        assert(not U.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -1, 0))), "gone")
        assert(info.collider == nil, "a held hit's collider reads nil after destruction")
    )lua");
}

}  // namespace
}  // namespace vorn::test
