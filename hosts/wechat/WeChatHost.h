#pragma once
// The mini-game host stand-in (engine::MiniGameHost): answers every host operation after the frames its
// scenario says, plays the scenario's host events on their frames, keeps storage and files below the data
// directory, asks the platform back end over HTTPS for login codes and payments, and records every call
// for tests. It runs entirely inside the engine's frame (Frame, once per frame): no thread, no sleep.
// Installed as the process's mini-game host when the program starts; settings key
// minigame.host_scenario names a scenario file (docs/wechat-host.md).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bridge/MiniGameHost.h"
#include "engine/io/WebRequest.h"
#include "hosts/wechat/WeChatFiles.h"
#include "hosts/wechat/WeChatPlatform.h"
#include "hosts/wechat/WeChatScenario.h"
#include "hosts/wechat/WeChatStorage.h"

namespace vorn::hosts {

struct HostCall {
    std::string api;  // the host operation's name ("login", "setStorage", ...)
    WxJson args;      // its arguments
};

class WeChatHost final : public engine::MiniGameHost {
public:
    static WeChatHost& Get();

    void Install() { engine::MiniGameHost::Install(this); }
    // Built-in scenario, no calls recorded, no listeners, nothing pending, frame count 0; storage and files
    // are opened again (below the current data directory) on the next use.
    void Reset();
    bool LoadScenarioText(std::string_view text, std::string& error);
    bool LoadScenarioFile(const std::string& path, std::string& error);

    const WxAnswer& scenarioFor(std::string_view api) const { return scenario_.For(api); }
    const std::vector<HostCall>& Calls() const { return calls_; }
    std::vector<HostCall> CallsOf(std::string_view api) const;
    long long frame() const { return frame_; }
    std::size_t PendingCount() const { return pending_.size(); }

    void Frame() override;

    void InitSDK(std::function<void(int code)> back) override;
    engine::HostSystemInfo GetSystemInfoSync() override;
    void GetSystemInfo(engine::HostBack<engine::HostSystemInfo> back) override;
    engine::HostLaunchOptions GetLaunchOptionsSync() override;
    engine::HostListenerId OnShow(std::function<void(const engine::HostLaunchOptions&)> listener) override;
    engine::HostListenerId OnHide(std::function<void()> listener) override;
    void Off(engine::HostListenerId id) override;

    void SetStorage(const std::string& key, const std::string& data, engine::HostDone done) override;
    void GetStorage(const std::string& key, engine::HostBack<std::string> back) override;
    void RemoveStorage(const std::string& key, engine::HostDone done) override;
    void ClearStorage(engine::HostDone done) override;
    bool SetStorageSync(const std::string& key, const std::string& data) override;
    std::optional<std::string> GetStorageSync(const std::string& key) override;
    void RemoveStorageSync(const std::string& key) override;
    std::vector<std::string> GetStorageKeysSync() override;

    void ShowKeyboard(const engine::HostKeyboardOptions& options, engine::HostDone done) override;
    void UpdateKeyboard(const std::string& value, engine::HostDone done) override;
    void HideKeyboard(engine::HostDone done) override;
    engine::HostListenerId OnKeyboardInput(std::function<void(const std::string&)> listener) override;
    engine::HostListenerId OnKeyboardConfirm(std::function<void(const std::string&)> listener) override;
    engine::HostListenerId OnKeyboardComplete(std::function<void(const std::string&)> listener) override;

    void ShowShareMenu(const engine::HostShareMenuOptions& options, engine::HostDone done) override;
    void HideShareMenu(engine::HostDone done) override;
    void ShareAppMessage(const engine::HostShareContent& content) override;
    void ShareMessageToFriend(const std::string& openId, const engine::HostShareContent& content,
                              engine::HostDone done) override;
    engine::HostListenerId OnShareAppMessage(engine::HostShareProvider provider) override;
    engine::HostListenerId OnShareTimeline(engine::HostShareProvider provider) override;
    engine::HostListenerId OnAddToFavorites(engine::HostShareProvider provider) override;
    engine::HostListenerId OnCopyUrl(engine::HostShareProvider provider) override;

    void Login(const engine::HostLoginOptions& options, engine::HostBack<engine::HostLoginResult> back) override;
    void CheckSession(engine::HostDone done) override;
    void RequestMidasPayment(const engine::HostPaymentOptions& options, engine::HostDone done) override;
    void OpenCustomerServiceConversation(const engine::HostCustomerServiceOptions& options,
                                         engine::HostDone done) override;
    void RequestSubscribeMessage(const std::vector<std::string>& tmplIds,
                                 engine::HostBack<std::map<std::string, std::string>> back) override;
    void NavigateToMiniProgram(const engine::HostNavigateOptions& options, engine::HostDone done) override;
    void ExitMiniProgram(engine::HostDone done) override;

    std::string UserDataPath() override { return WeChatFiles::kUserDataPath; }
    void ReadFile(const std::string& path, engine::HostBack<std::string> back) override;
    void WriteFile(const std::string& path, const std::string& data, engine::HostDone done) override;
    void AccessFile(const std::string& path, engine::HostDone done) override;
    void UnlinkFile(const std::string& path, engine::HostDone done) override;
    void MakeDir(const std::string& path, bool recursive, engine::HostDone done) override;
    void CleanAllFileCache(engine::HostDone done) override;

    engine::HostAudioId CreateInnerAudioContext() override;
    void AudioSetSource(engine::HostAudioId id, const std::string& src) override;
    void AudioSetVolume(engine::HostAudioId id, double volume) override;
    void AudioSetLoop(engine::HostAudioId id, bool loop) override;
    void AudioPlay(engine::HostAudioId id) override;
    void AudioPause(engine::HostAudioId id) override;
    void AudioStop(engine::HostAudioId id) override;
    void AudioSeek(engine::HostAudioId id, double seconds) override;
    void AudioDestroy(engine::HostAudioId id) override;
    engine::HostListenerId OnAudioEvent(engine::HostAudioId id,
                                        std::function<void(engine::HostAudioEvent)> listener) override;

    void SetClipboardData(const std::string& data, engine::HostDone done) override;
    void GetClipboardData(engine::HostBack<std::string> back) override;
    void GetBatteryInfo(engine::HostBack<engine::HostBatteryInfo> back) override;
    void SetScreenBrightness(double value, engine::HostDone done) override;
    void GetScreenBrightness(engine::HostBack<double> back) override;
    void SetKeepScreenOn(bool keepScreenOn, engine::HostDone done) override;
    void GetNetworkType(engine::HostBack<engine::HostNetworkStatus> back) override;
    engine::HostListenerId OnNetworkStatusChange(
        std::function<void(const engine::HostNetworkStatus&)> listener) override;

    void ShowToast(const engine::HostToastOptions& options, engine::HostDone done) override;
    void HideToast(engine::HostDone done) override;
    void ShowModal(const engine::HostModalOptions& options, engine::HostBack<engine::HostModalResult> back) override;
    engine::HostListenerId OnTouch(engine::HostTouchPhase phase,
                                   std::function<void(const engine::HostTouchEvent&)> listener) override;

private:
    WeChatHost();
    void EnsureOpen();
    void Record(std::string api, WxJson args);
    // Runs `fn` at the start of the host frame `delay` frames after the next one.
    void Later(int delay, std::function<void()> fn);
    // Runs `fn` in the first host frame at or after `seconds` of the Player's real clock (virtual when virtual).
    void At(double seconds, std::function<void()> fn);
    // Answers an operation after its scenario delay: the scenario's failure when it names one, else what
    // `work` gives (which may fail too: a missing storage key).
    void Answer(const std::string& api, std::function<engine::HostResult()> work,
                std::function<void(const engine::HostResult&)> deliver);
    void AnswerDone(const std::string& api, engine::HostDone done, std::function<std::string()> work = {});
    engine::HostListenerId AddProvider(const char* api, const char* menu, engine::HostShareProvider provider);
    engine::HostResult Ok(const std::string& api) const { return {true, api + ":ok", 0}; }
    engine::HostResult Fail(const std::string& api, const std::string& reason, int code = -1) const {
        return {false, api + ":fail " + reason, code};
    }
    const WxJson& ValueOf(const std::string& api) const { return scenario_.For(api).value; }
    engine::HostListenerId AddListener(std::string kind, std::function<void(const WxJson&)> fn);
    void Emit(std::string_view kind, const WxJson& data);
    void PlayEvent(const WxEvent& event);
    // The scenario's user types showKeyboard's "typed" text once the keyboard is up.
    void PlayTyping(const WxAnswer& answer, const std::string& start);
    engine::HostLaunchOptions LaunchFrom(const WxJson& j) const;

    struct Pending {
        long long due;
        std::function<void()> fn;
    };
    struct Timed {
        double at;
        std::function<void()> fn;
    };
    struct Listener {
        engine::HostListenerId id;
        std::string kind;
        std::function<void(const WxJson&)> fn;
    };
    struct Provider {
        engine::HostListenerId id;
        std::string kind;
        engine::HostShareProvider fn;
    };
    struct Audio {
        std::string src;
        double volume = 1;
        bool loop = false;
    };

    WeChatScenario scenario_;
    bool settingsRead_ = false;
    bool opened_ = false;
    WeChatStorage storage_;
    WeChatFiles files_;
    WeChatPlatform platform_;
    std::vector<HostCall> calls_;
    std::deque<Pending> pending_;
    std::vector<Timed> timed_;
    std::vector<Listener> listeners_;
    std::vector<Provider> providers_;
    std::map<engine::HostAudioId, Audio> audios_;
    engine::HostListenerId nextId_ = 1;
    long long frame_ = 0;
    std::size_t nextEvent_ = 0;
    std::string clipboard_;
    double brightness_ = 0.5;
    std::string keyboardText_;
    bool keyboardShown_ = false;
    bool loggedIn_ = false;
    engine::HostNetworkStatus network_;
};

}  // namespace vorn::hosts
