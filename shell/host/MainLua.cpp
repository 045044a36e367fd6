/*
 * Runs the game's scripts in one Lua environment and carries frame events, packets and platform
 * messages into them. Awake builds the environment, runs the start script, keeps the script's
 * global functions as callbacks and then installs the entries through which the rest of the shell
 * calls in. A forwarding method tests its callback first, so an event the script has no function
 * for is dropped. FirstInit and DestroyGame are looked up by name at the call instead, which still
 * works after ClearGlobals while the environment exists.
 */
#include "shell/host/MainLua.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/log/Debug.h"
#include "shell/common/CommonVar.h"
#include "shell/common/Log.h"
#include "shell/common/MainLuaEntry.h"
#include "shell/host/ProfilerOverlay.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/map/AStarLuaModule.h"
#include "shell/net/NetHost.h"
#include "shell/resources/ResourceManager.h"

namespace vorn {

VORN_COMPONENT(MainLua);

std::optional<std::string> MainLua::LuaLoader(const std::string& luaFile) {
    auto it = LuaDic.find(luaFile);
    if (it == LuaDic.end()) return std::nullopt;
    // Moved out before the erase, which destroys the map's element. Lua's require remembers loaded
    // modules, so serving a script once is normally enough.
    std::shared_ptr<engine::TextAsset> asset = std::move(it->second);
    LuaDic.erase(it);
    // A null asset has used up its entry too; the caller sees the same result as for an unknown
    // name.
    if (!asset) return std::nullopt;
    const auto& bytes = asset->bytes();
    // Built from the byte range and not from a C string, so zero bytes inside a script are kept.
    return std::string(bytes.begin(), bytes.end());
}

void MainLua::Awake() {
    SingletonComponent<MainLua>::Awake();
    _luaEnv = std::make_unique<engine::LuaEnv>();
    // The loader, the astar module and the class bindings go in before the start script runs,
    // because that script and what it requires may use them at once.
    _luaEnv->AddLoader(&MainLua::LuaLoader);
    _luaEnv->AddBuildin("astar", &luaopen_astar);
    try {
        BindLuaApi(*_luaEnv);
    } catch (const std::exception& e) {
        // A class the binding cannot register leaves the scripts without it; they still start.
        Log::Exception(e);
    }
    // A failing script is logged with its traceback by the environment; the host keeps its frames going with
    // whatever globals the script managed to define.
    _luaEnv->DoString("require 'LuaStart'", "chunk");
    // Comes after the start script, which defines these globals. The lookup is done once, so a
    // function the script defines later is not picked up.
    BindGlobals();
    _memoryScript = GetComponent<ProfilerOverlay>();
    // Comes last, so that a message arriving through an entry finds the callbacks already bound.
    InstallEntries();
}

// Lua names are case-sensitive: "ondestroy" is all lower case while the others are capitalised,
// and a script must spell them exactly so. A global that is not a function gives a callback that
// tests false.
void MainLua::BindGlobals() {
    engine::LuaEnv& env = *_luaEnv;
    _updateD = env.GetCallback<void(float, float, float)>("Update");
    luaOnDestroy = env.GetCallback<void()>("ondestroy");
    _lateUpdateD = env.GetCallback<void()>("LateUpdate");
    _listenerToc = env.GetCallback<void(std::span<const std::uint8_t>, unsigned)>("ListenerToc");
    _heartToc = env.GetCallback<void(std::span<const std::uint8_t>, unsigned)>("HeartToc");
    _iosCallBack = env.GetCallback<void(const std::string&)>("IosCallBack");
    _appPauseCallBack = env.GetCallback<void(bool)>("ApplicationPause");
    _luaAlert = env.GetCallback<void(int)>("LuaAlert");
    _androidCallBack = env.GetCallback<void(const std::string&)>("AndroidCallBack");
}

// OnDestroy calls this before it disposes the environment, so no bound callback is kept beyond the
// environment it came from.
void MainLua::ClearGlobals() {
    luaOnDestroy.Reset();
    _updateD.Reset();
    _lateUpdateD.Reset();
    _luaAlert.Reset();
    _listenerToc.Reset();
    _heartToc.Reset();
    _androidCallBack.Reset();
    _iosCallBack.Reset();
    _appPauseCallBack.Reset();
}

// The entries go through Instance() rather than this host, so a call arriving after the host is gone is
// dropped instead of reaching a destroyed component.
void MainLua::InstallEntries() {
    MainLuaEntry::AndroidCallBack = [](const std::string& param) {
        if (MainLua* host = Instance()) host->AndroidCallBack(param);
    };
    MainLuaEntry::LuaAlert = [](int type) {
        if (MainLua* host = Instance()) host->LuaAlertFunc(type);
    };
    // The vector becomes a span without a copy, so the bytes are valid only during the call.
    NetHost::SetListenerToc([](const std::vector<std::uint8_t>& bytes, unsigned socketType) {
        if (MainLua* host = Instance()) host->ListenerToc(bytes, socketType);
    });
    NetHost::SetHeartBeatToc([](const std::vector<std::uint8_t>& bytes, unsigned socketType) {
        if (MainLua* host = Instance()) host->HeartBeatToc(bytes, socketType);
    });
}

// Mirrors InstallEntries: an entry added there needs its counterpart here, or it stays set after
// the host is gone.
void MainLua::RemoveEntries() {
    MainLuaEntry::AndroidCallBack = nullptr;
    MainLuaEntry::LuaAlert = nullptr;
    NetHost::SetListenerToc(nullptr);
    NetHost::SetHeartBeatToc(nullptr);
}

void MainLua::Update() {
    if (_updateD) {
        const engine::TimeState& t = engine::Time::state();
        _updateD(static_cast<float>(t.time), static_cast<float>(t.realtimeSinceStartup), static_cast<float>(t.deltaTime));
    }
    // The counter is raised before the test, so the tick falls on the 100th, 200th and 300th
    // Update, and the count returns to 0 each time.
    if (++_stepCount >= TICK_COUNT) {
        if (_luaEnv) _luaEnv->Tick();
        _stepCount = 0;
    }
    // The overlay is optional, and its Ref is tested every frame. The division turns kilobytes
    // into whole megabytes: 5000 KB is stored as 4.
    if (ProfilerOverlay* overlay = _memoryScript.get(); overlay != nullptr && _luaEnv)
        overlay->luaMemory = _luaEnv->HeapSizeKB() / 1024;
}

void MainLua::LateUpdate() {
    if (_lateUpdateD) _lateUpdateD();
}

void MainLua::OnApplicationPause(bool paused) {
    if (_appPauseCallBack) _appPauseCallBack(paused);
}

// The environment is kept, so a later OnDestroy can still call into the script; DestroyGame is
// then called a second time.
void MainLua::OnApplicationQuit() {
    CommonVar::IsQuitApp = true;
    DestroyGame();
}

void MainLua::OnDestroy() {
    SingletonComponent<MainLua>::OnDestroy();
    CommonVar::IsQuitApp = true;
    RemoveEntries();
    // Uses the bound callback and so has to precede ClearGlobals; DestroyGame is looked up afresh
    // and does not depend on it.
    if (luaOnDestroy) luaOnDestroy();
    ClearGlobals();
    DestroyGame();
    // Exists(), not Instance(): the teardown must not create a resource manager.
    if (ResourceManager::Exists()) ResourceManager::Instance()->ClearLuaCallBack();
    if (_luaEnv) {
        _luaEnv->Dispose();
        _luaEnv.reset();
    }
}

// Looks the function up at each call, so one defined or replaced after Awake is used. Without a
// live environment it returns silently; a name that is not a function is logged as a warning and
// skipped.
void MainLua::CallGlobal(const char* name) {
    if (!_luaEnv || _luaEnv->Disposed()) return;
    auto fn = _luaEnv->GetCallback<void()>(name);
    if (!fn) {
        engine::Debug::LogWarning(std::string("Lua global \"") + name + "\" is not a function; call skipped");
        return;
    }
    fn();
}

void MainLua::FirstInit() {
    // Only the first call sets the mark. It is static, so a later host keeps the earlier figures,
    // and it is taken before the script runs, so the script's own work is not counted in it.
    if (!firstInitMark) firstInitMark = FirstInitMark{engine::Time::realtimeSinceStartupAsDouble(), engine::Time::frameCount()};
    CallGlobal("FirstInit");
}

void MainLua::DestroyGame() { CallGlobal("DestroyGame"); }

void MainLua::ListenerToc(std::span<const std::uint8_t> bytes, unsigned socketType) {
    if (_listenerToc) _listenerToc(bytes, socketType);
}

void MainLua::HeartBeatToc(std::span<const std::uint8_t> bytes, unsigned socketType) {
    if (_heartToc) _heartToc(bytes, socketType);
}

void MainLua::LuaAlertFunc(int type) {
    if (_luaAlert) _luaAlert(type);
}

void MainLua::AndroidCallBack(const std::string& param) {
    if (_androidCallBack) _androidCallBack(param);
}

}  // namespace vorn
