// The Lua host: module loading, the script globals it drives, its frame tick and its teardown.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "LuaHostFixture.h"
#include "engine/core/Time.h"
#include "engine/core/Object.h"
#include "shell/common/GameDefine.h"
#include "shell/host/MyPos.h"
#include "shell/host/ProfilerOverlay.h"
#include "shell/platform/AndroidActionHandler.h"
#include "shell/resources/ResourceManager.h"

namespace vorn::test {
namespace {

using engine::LogType;

// Takes the Lua host through its life on a virtual clock and checks it mostly from the script's
// side. A test puts scripts into LuaDic, adds the host, which runs LuaStart at once, then runs
// frames or calls the static entries that network, platform and alert code use. Results come back
// as Lua globals or captured log entries. The environment lives only as long as the host, so what
// must be checked after destruction is kept in C++.
class MainLuaTest : public LuaHostFixture {};

// The script has no Update, so the tick must be counted by the host itself. With a TICK_COUNT of
// 100, 99 frames leave the release queue as it was and the 100th empties it.
TEST_F(MainLuaTest, ScriptWithoutUpdateStillGetsTheMaintenanceTickEvery100Frames) {
    MainLua* host = StartHost("late = 0\nfunction LateUpdate() late = late + 1 end\nfunction f() end");
    engine::LuaEnv* env = host->luaEnv();
    // A callback dropped by C++ waits for the maintenance tick to release its reference.
    env->GetCallback<void()>("f");
    // Read, not assumed to be 1, since starting the host may queue releases of its own. After the
    // first tick the queue is known to be empty, so the second round can expect exactly 1.
    const std::size_t pending = env->PendingReleases();
    ASSERT_GE(pending, 1u);
    player->RunFrames(MainLua::TICK_COUNT - 1);
    EXPECT_EQ(env->PendingReleases(), pending);
    player->RunFrame();
    EXPECT_EQ(env->PendingReleases(), 0u);
    EXPECT_EQ(Global<int>(host, "late"), MainLua::TICK_COUNT);  // the late phase ran every frame

    env->GetCallback<void()>("f");  // the counter starts again after each tick
    player->RunFrames(MainLua::TICK_COUNT - 1);
    EXPECT_EQ(env->PendingReleases(), 1u);
    player->RunFrame();
    EXPECT_EQ(env->PendingReleases(), 0u);
    // An empty part is found in any message, so this counts all captured errors.
    EXPECT_EQ(CountLogs(LogType::Error, ""), 0);
}

// The script stores each argument in a table and most checks run in Lua, because only there can
// the integer or float subtype and the exact bytes of a string be seen.
TEST_F(MainLuaTest, GlobalsReceiveTheirArguments) {
    MainLua* host = StartHost(R"lua(
        got = { pauses = {} }
        function Update(t, real, dt) got.t = t; got.real = real; got.dt = dt; got.tType = math.type(t) end
        function ListenerToc(bytes, socketType) got.packet = bytes; got.packetSocket = socketType end
        function HeartToc(bytes, socketType) got.heart = bytes; got.heartSocket = socketType end
        function ApplicationPause(p) got.pauses[#got.pauses + 1] = p end
        function LuaAlert(type) got.alert = type end
        function AndroidCallBack(param) got.android = param end
        function FirstInit() got.firstInit = (got.firstInit or 0) + 1 end
    )lua");
    // Called by hand; the count of one checked at the end also shows that neither the start nor
    // the frames call it.
    host->FirstInit();
    player->RunFrames(10);
    // The game clock and the real clock both advance by the virtual step.
    Lua(host, "T, REAL, DT, TTYPE = got.t, got.real, got.dt, got.tType");
    EXPECT_EQ(Global<double>(host, "T"), engine::Time::time());
    // Ten steps of 1/64 give 0.15625, which a double holds exactly, so plain equality works.
    EXPECT_EQ(Global<double>(host, "T"), 10 * kStep);
    EXPECT_EQ(Global<double>(host, "REAL"), 10 * kStep);
    EXPECT_EQ(Global<double>(host, "DT"), kStep);
    EXPECT_EQ(Global<std::string>(host, "TTYPE"), "float");

    // Packets arrive through the connection's seam, with every byte and the full socket number.
    NetHost::ListenerToc({3, 0, 255, 7}, 4000000000u);
    NetHost::HeartBeatToc({6, 1}, 2);
    Lua(host, R"lua(
        assert(got.packet == "\3\0\255\7", "packet bytes")
        assert(got.packetSocket == 4000000000 and math.type(got.packetSocket) == "integer", "socket type")
        assert(got.heart == "\6\1" and got.heartSocket == 2, "heartbeat")
    )lua");

    // Both calls come without a frame between them, and the script must get each one, in order.
    player->Pause(true);
    player->Pause(false);
    MainLuaEntry::LuaAlert(1);
    Lua(host, R"lua(
        assert(#got.pauses == 2 and got.pauses[1] == true and got.pauses[2] == false, "pause order")
        assert(got.alert == 1 and math.type(got.alert) == "integer", "alert")
        assert(got.firstInit == 1, "FirstInit once")
    )lua");
    EXPECT_EQ(CountLogs(LogType::Error, ""), 0);
}

// The handler sits on an object of its own, so it can be called before the host exists and after
// it is gone.
TEST_F(MainLuaTest, AndroidMessagesBeforeTheHostAreDroppedAfterwardsTheyReachTheScript) {
    auto* boot = engine::GameObject::Create("UpdateWork")->AddComponent<AndroidActionHandler>();
    boot->AndroidBackLua("early");  // no host yet: dropped
    MainLua* host = StartHost("seen = {}\nfunction AndroidCallBack(p) seen[#seen + 1] = p end");
    boot->AndroidBackLua("登录成功;1");
    // A length of one also shows that "early" was not kept and delivered once the host came up.
    Lua(host, "assert(#seen == 1 and seen[1] == '登录成功;1', tostring(seen[1]))");
    // Destroys at once, without waiting for a frame, so the next call already meets a missing
    // host.
    engine::Object::DestroyImmediate(host->gameObject());
    boot->AndroidBackLua("late");  // host gone: dropped again, nothing touched
    EXPECT_FALSE(MainLuaEntry::AndroidCallBack);
}

TEST_F(MainLuaTest, QuitRunsDestroyGameTwiceAndTheScriptSeesIsQuitApp) {
    // Declared in C++ because the environment is gone when the order is checked; the callback
    // below holds a reference to it, so it must outlive the host.
    std::vector<std::string> events;
    MainLua* host = StartHost(R"lua(
        function DestroyGame() record("DestroyGame:" .. tostring(CommonVar.IsQuitApp)) end
        function ondestroy() record("ondestroy:" .. tostring(CommonVar.IsQuitApp)) end
        function Update() end
    )lua");
    // Bound after LuaStart has run, which is early enough: the script looks up the global "record"
    // when its functions are called, not when they are defined.
    host->luaEnv()->SetFunction("record", [&events](const std::string& e) { events.push_back(e); });
    player->RunFrame();
    EXPECT_FALSE(CommonVar::IsQuitApp);
    EXPECT_TRUE(events.empty());
    player->Quit();
    player->RunFrame();  // quit notice, then the world's teardown destroys the host
    ASSERT_TRUE(player->hasQuit());
    // The first DestroyGame comes from the quit notice, ondestroy and the second DestroyGame from
    // the host's destruction. A script's DestroyGame must therefore stand being called twice.
    EXPECT_EQ(events, (std::vector<std::string>{"DestroyGame:true", "ondestroy:true", "DestroyGame:true"}));
    EXPECT_TRUE(CommonVar::IsQuitApp);
    EXPECT_FALSE(MainLua::Exists());
    // No entry still leads to the gone host.
    EXPECT_FALSE(MainLuaEntry::AndroidCallBack);
    EXPECT_FALSE(MainLuaEntry::LuaAlert);
    // Has no assertion of its own: returning normally without a host is the check.
    NetHost::ListenerToc({3}, 1);
}

// A stored callback refers to a function in the host's environment, so it must not stay in the
// manager once that environment is gone. The manager itself lives on.
TEST_F(MainLuaTest, DestructionDropsTheResourceManagersPendingScriptCallbacks) {
    ResourceManager* resources = ResourceManager::Instance();
    ASSERT_NE(resources, nullptr);
    MainLua* host = StartHost("function LoadDone(asset, path) end");
    resources->AssetsLoadCallback[1] = host->luaEnv()->GetCallback<void(LoadedObject, const std::string&)>("LoadDone");
    engine::Object::DestroyImmediate(host->gameObject());
    EXPECT_TRUE(resources->AssetsLoadCallback.empty());
    EXPECT_TRUE(ResourceManager::Exists());
}

// Loading a module takes its text out of LuaDic. Clearing package.loaded makes the second require
// search again, and it fails because the text is already gone. The astar module needs no entry in
// the table.
TEST_F(MainLuaTest, ModulesAreServedOnceFromLuaDicAndAstarIsBuiltIn) {
    Script("Game.Config", "return { answer = 42 }");
    MainLua* host = StartHost(R"lua(
        local config = require 'Game.Config'
        answer = config.answer
        package.loaded['Game.Config'] = nil
        secondOk, secondErr = pcall(require, 'Game.Config')
        missingOk = pcall(require, 'Game.Missing')
        local astar = require 'astar'
        astarWidth = astar.Width()
        blockWhite = astar.BlockType.white
    )lua");
    EXPECT_EQ(Global<int>(host, "answer"), 42);
    EXPECT_EQ(Global<bool>(host, "secondOk"), false);
    EXPECT_NE(Global<std::string>(host, "secondErr").value_or("").find("Game.Config"), std::string::npos);
    EXPECT_EQ(Global<bool>(host, "missingOk"), false);
    EXPECT_EQ(Global<int>(host, "astarWidth"), 0);
    EXPECT_EQ(Global<int>(host, "blockWhite"), 0);
    EXPECT_TRUE(MainLua::LuaDic.empty());  // both scripts were taken out of the table
}

// Covers an error while LuaStart runs, an error inside a frame, and a LuaStart that is absent.
// Each is logged and the host goes on.
TEST_F(MainLuaTest, FailingScriptsAreLoggedWithTracebackAndFramesGoOn) {
    MainLua* host = StartHost(R"lua(
        frames = 0
        function Update() frames = frames + 1; if frames == 2 then local function deep() error('update broke') end deep() end end
        function LateUpdate() late = (late or 0) + 1 end
        local function startFails() error('start broke') end
        startFails()
        function NeverDefined() end
    )lua");
    const CapturedLog* start = FindLog(LogType::Error, "start broke");
    ASSERT_NE(start, nullptr);
    EXPECT_NE(start->stackTrace.find("stack traceback"), std::string::npos);
    EXPECT_NE(start->stackTrace.find("startFails"), std::string::npos);
    // The error ends the chunk at startFails(), so this function is never defined, while Update
    // and LateUpdate, defined above it, keep working.
    EXPECT_EQ(Global<bool>(host, "NeverDefined"), std::nullopt);

    player->RunFrames(5);
    const CapturedLog* update = FindLog(LogType::Error, "update broke");
    ASSERT_NE(update, nullptr);
    EXPECT_NE(update->stackTrace.find("deep"), std::string::npos);
    EXPECT_EQ(CountLogs(LogType::Error, "update broke"), 1);
    // The counter goes up before the error is raised, so the failing second frame counts as well
    // and five frames give 5.
    EXPECT_EQ(Global<int>(host, "frames"), 5);  // the frames after the failure still call the script
    EXPECT_EQ(Global<int>(host, "late"), 5);

    // A LuaStart that is not in the table at all: the require fails, logged; the host still runs.
    engine::Object::DestroyImmediate(host->gameObject());
    // The first host used up the only LuaStart entry, so this one finds none.
    MainLua* bare = engine::GameObject::Create("Again")->AddComponent<MainLua>();
    EXPECT_NE(FindLog(LogType::Error, "LuaStart"), nullptr);
    player->RunFrames(2);
    EXPECT_TRUE(MainLua::Exists());
    EXPECT_NE(bare->luaEnv(), nullptr);
}

// The refusal leaves AddComponent as an exception, and the host already running must not notice
// it.
TEST_F(MainLuaTest, SecondHostIsRefusedWithTheSingletonError) {
    MainLua* first = StartHost("function Update() n = (n or 0) + 1 end");
    auto* other = engine::GameObject::Create("Other");
    try {
        other->AddComponent<MainLua>();
        ADD_FAILURE() << "a second Lua host was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot have two instances of a SingletonComponent : MainLua.");
    }
    EXPECT_EQ(MainLua::Instance(), first);
    player->RunFrames(3);
    // Exactly one Update per frame; a half-registered second host would show up here as a
    // different count.
    EXPECT_EQ(Global<int>(first, "n"), 3);
}

TEST_F(MainLuaTest, ProfilingOverlayShowsTheLuaHeapInMegabytes) {
    auto* object = engine::GameObject::Create("MainController");
    auto* overlay = object->AddComponent<ProfilerOverlay>();
    // Three strings of 1024 * 1024 bytes stay reachable through the global "keep", so no
    // collection can free them. They make up 3 MB alone and the rest of the heap comes on top,
    // hence a lower bound.
    Script("LuaStart", "keep = {}\nfor i = 1, 3 do keep[i] = string.rep(tostring(i), 1024 * 1024) end");
    MainLua* host = object->AddComponent<MainLua>();
    player->RunFrame();
    EXPECT_EQ(overlay->luaMemory, host->luaEnv()->HeapSizeKB() / 1024);
    EXPECT_GE(overlay->luaMemory, 3);
}

// Checks the bindings in both directions: C++ state read in Lua, and Lua writes read back in C++.
TEST_F(MainLuaTest, ScriptsReachTheStartUpClasses) {
    // Langs must be unset for the script to see nil, whatever ran before.
    GameDefine::ResetState();
    GameDefine::SDKName = "zeph";
    auto* marker = engine::GameObject::Create("Marker")->AddComponent<MyPos>();
    MainLua* host = StartHost(R"lua(
        sdkName = GameDefine.SDKName
        GameDefine.CurrLang = "zh"
        langsAbsent = GameDefine.Langs == nil
        local p = ZephSDK.ZephParam()
        p:put("title", "分享"):put("query", "a=1")
        title = p:get("title")
        missing = p:get("nope")
        json = p:toJson()
        version = ZephSDK.ZephSDK.VERSION_ZEPHSDK
        level = Log.ERROR
        Log.LogLevel = 12
    )lua");
    // An environment exists only once the host does, so the marker is handed over after LuaStart
    // and used from a separate chunk.
    host->luaEnv()->SetGlobal("marker", marker);
    Lua(host, "marker.distance = 2.5");
    EXPECT_EQ(Global<std::string>(host, "sdkName"), "zeph");
    EXPECT_EQ(GameDefine::CurrLang, "zh");
    EXPECT_EQ(Global<bool>(host, "langsAbsent"), true);
    EXPECT_EQ(Global<std::string>(host, "title"), "分享");
    // A key that was never put gives nil in Lua, which reads back as an empty optional.
    EXPECT_EQ(Global<std::string>(host, "missing"), std::nullopt);
    // Looks for one pair only, so the order of the keys in the JSON does not matter.
    EXPECT_NE(Global<std::string>(host, "json").value_or("").find("\"query\":\"a=1\""), std::string::npos);
    EXPECT_EQ(Global<std::string>(host, "version"), "3.1.7.5");
    EXPECT_EQ(Global<int>(host, "level"), Log::ERROR);
    EXPECT_EQ(Log::LogLevel, 12);
    EXPECT_FLOAT_EQ(marker->distance, 2.5f);
    // The script changed a process-wide static that GameDefine::ResetState does not stand for, so
    // it is set again by hand for the tests that follow.
    Log::LogLevel = 5;
    GameDefine::ResetState();
}

}  // namespace
}  // namespace vorn::test
