#pragma once
// The mini-game host of the WebAssembly build: engine::MiniGameHost over the JavaScript host's `wx` API
// (hosts/web/wx.js on Node, a real mini-game runtime elsewhere). Every operation becomes the host call of
// the same name; answers and events wait in the host's queue until Frame drains them on the main thread,
// at the start of a frame, as the interface promises. The first call (or frame) hands the host the run's
// settings: data directory, scenario file, network trust, platform back end, device facts. The module's
// entry installs it in place of the native stand-in.
#include <functional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/bridge/MiniGameHost.h"

namespace vorn::hosts {

class WebHost final : public engine::MiniGameHost {
public:
    using Json = nlohmann::json;

    static WebHost& Get();
    void Install() { engine::MiniGameHost::Install(this); }
    // The data directory and the package become files of the host's file system manager
    // (hosts/web/library_vorn_fs.js): the program's own file calls there go through the host. Absolute
    // paths; an empty package: none.
    static void MountFiles(const std::string& dataDir, const std::string& packageFile);

    // From the bridge: the answer of call `id` or an event of listener `id`.
    void Deliver(int id, bool ok, const std::string& json);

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

    std::string UserDataPath() override;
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
    WebHost() = default;
    void Configure();
    // An asynchronous host call; `back` gets the result and the answer's fields.
    void Call(const char* api, Json args, std::function<void(const engine::HostResult&, const Json&)> back);
    void CallDone(const char* api, Json args, engine::HostDone done);
    // A synchronous host call: its value, or null with `result` (when given) telling why.
    Json Sync(const char* api, const Json& args, engine::HostResult* result = nullptr);
    engine::HostListenerId Listen(const std::string& api, std::function<void(const Json&)> fn);
    engine::HostListenerId Provide(const char* api, engine::HostShareProvider provider);

    bool configured_ = false;
    int nextId_ = 1;
    std::unordered_map<int, std::function<void(bool, const Json&)>> calls_;
    std::unordered_map<int, std::function<void(const Json&)>> listeners_;
};

}  // namespace vorn::hosts
