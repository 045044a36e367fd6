#pragma once
// The Lua host: owns the Lua environment, serves the scripts of LuaDic to `require`, runs "LuaStart", and
// calls the script globals the shell drives (frame, late frame, packets, heartbeat, pause, alerts, platform
// messages) until it is destroyed. Teardown order on destruction: unregister, CommonVar::IsQuitApp, the
// script's "ondestroy", every bound global dropped, "DestroyGame", the resource manager's Lua callbacks
// dropped, the environment disposed.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/assets/TextAsset.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaEnv.h"
#include "shell/common/MainLuaEntry.h"
#include "shell/common/SingletonComponent.h"

namespace vorn {

class ProfilerOverlay;

// When "FirstInit" was called in this process (seconds of the player's clock since start-up, and the
// frame), for the run's report.
struct MainLuaFirstInitMark {
    double realtimeSinceStartup = 0;
    long long frame = 0;
};

// What the host keeps across its own lifetime: the first mark (the scripts handed over before it starts
// wait in MainLuaEntry.LuaDic).
struct MainLuaState {
    std::optional<MainLuaFirstInitMark> firstInitMark;  // empty before "FirstInit"
};

class MainLua : public SingletonComponent<MainLua> {
public:
    using VoidD = engine::LuaCallback<void()>;
    using UpdateD = engine::LuaCallback<void(float time, float realtimeSinceStartup, float deltaTime)>;
    using LuaAlertD = engine::LuaCallback<void(int type)>;
    using ListenerTocD = engine::LuaCallback<void(std::span<const std::uint8_t> bytes, unsigned socketType)>;
    using HeartTocD = ListenerTocD;
    using AndroidCallBackD = engine::LuaCallback<void(const std::string& param)>;
    using IosCallBackD = AndroidCallBackD;
    using ApplicationPauseCallBackD = engine::LuaCallback<void(bool isPause)>;

    // Frames between two runs of the Lua runtime's maintenance.
    static constexpr int TICK_COUNT = 100;

    static inline MainLuaState state_;
    // Script name → script, filled by the resource manager (through MainLuaEntry, as it sits below the
    // host); each entry is served once, then removed.
    static inline MainLuaEntry::ScriptDic& LuaDic = MainLuaEntry::LuaDic;
    // A fresh state object and no scripts waiting (tests).
    static void ResetState() {
        state_ = MainLuaState{};
        LuaDic.clear();
    }

    // Module loader over LuaDic: the script's bytes, after which its entry is gone; nothing when absent.
    static std::optional<std::string> LuaLoader(const std::string& luaFile);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    using FirstInitMark = MainLuaFirstInitMark;
    static inline std::optional<FirstInitMark>& firstInitMark = state_.firstInitMark;

    // The script global "FirstInit" / "DestroyGame", looked up at the call.
    void FirstInit();
    void DestroyGame();
    void ListenerToc(std::span<const std::uint8_t> bytes, unsigned socketType);
    void HeartBeatToc(std::span<const std::uint8_t> bytes, unsigned socketType);
    void LuaAlertFunc(int type);
    void AndroidCallBack(const std::string& param);

    // The environment; null before Awake and after destruction.
    engine::LuaEnv* luaEnv() const { return _luaEnv.get(); }
    int stepCount() const { return _stepCount; }

private:
    void CallGlobal(const char* name);
    void BindGlobals();
    void ClearGlobals();
    void InstallEntries();
    void RemoveEntries();

    std::unique_ptr<engine::LuaEnv> _luaEnv;
    VoidD luaOnDestroy;
    UpdateD _updateD;
    VoidD _lateUpdateD;
    LuaAlertD _luaAlert;
    ListenerTocD _listenerToc;
    HeartTocD _heartToc;
    AndroidCallBackD _androidCallBack;
    // Looked up for the scripts' sake; this build never calls it.
    IosCallBackD _iosCallBack;
    ApplicationPauseCallBackD _appPauseCallBack;
    int _stepCount = 0;
    engine::Ref<ProfilerOverlay> _memoryScript;
};

}  // namespace vorn
