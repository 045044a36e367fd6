#pragma once
// The mini-game host (a WeChat-style JavaScript runtime) as the shell meets it. Operations the real host
// answers asynchronously take callbacks and return at once; answers and host events arrive on the main
// thread, at the start of a frame. Operations the real host answers synchronously (the *Sync ones) return
// their value. The shell finds the host through MiniGameHost::Current(); hosts/wechat installs a
// scenario-driven stand-in, and a second implementation backed by a real JavaScript host can take its
// place without the shell noticing. Error texts follow the host's "api:ok" / "api:fail reason" form.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostResult {
    bool ok = true;
    std::string errMsg;  // "login:ok", "requestMidasPayment:fail cancel", ...
    int errCode = 0;     // the host's error number (0 on success)
};

template <typename T>
using HostBack = std::function<void(const HostResult& result, const T& value)>;
using HostDone = std::function<void(const HostResult& result)>;
using HostQuery = std::map<std::string, std::string>;

// The part of the screen clear of notches and rounded corners, in logical pixels.
struct HostSafeArea {
    double left = 0, right = 0, top = 0, bottom = 0, width = 0, height = 0;
};

struct HostSystemInfo {
    std::string brand, model, platform, system, version, SDKVersion, language;
    int screenWidth = 0, screenHeight = 0, windowWidth = 0, windowHeight = 0;
    double pixelRatio = 1;
    int benchmarkLevel = 0;
    double statusBarHeight = 0;
    std::optional<HostSafeArea> safeArea;  // absent on hosts that do not report one
};

// Why and how the mini-game was opened (launch) or brought back (show).
struct HostLaunchOptions {
    int scene = 0;
    HostQuery query;
    std::string shareTicket;
    std::string referrerAppId;
    std::string referrerExtraData;  // JSON text
};

struct HostKeyboardOptions {
    std::string defaultValue;
    int maxLength = 100;
    bool multiple = false;
    bool confirmHold = false;
    std::string confirmType = "done";
};

struct HostShareMenuOptions {
    bool withShareTicket = false;
    std::vector<std::string> menus;  // "shareAppMessage", "shareTimeline"
};

// What a share carries; the host asks the game's provider for it when the user shares from the menu.
struct HostShareContent {
    std::string title;
    std::string imageUrl;
    std::string imageUrlId;
    std::string query;
    std::string path;
    std::string imagePreviewUrl, imagePreviewUrlId;  // timeline
    bool toCurrentGroup = false;                     // app message
    bool disableForward = false;                     // favorites
};

// The host asks for a share's content and waits until `give` is called (at once or later, at most once).
using HostShareGive = std::function<void(const HostShareContent&)>;
using HostShareProvider = std::function<void(HostShareGive give)>;

struct HostLoginOptions {
    // A login the host has not answered by then fails with "login:fail timeout" (0: no limit). It answers
    // once either way: a host answer after the time-out is dropped.
    int timeoutMs = 0;
};

struct HostLoginResult {
    std::string code;  // the one-time login code the game's server exchanges for the user's id
};

struct HostPaymentOptions {
    std::string mode = "game";
    int env = 0;  // 0 live, 1 sandbox
    std::string offerId;
    std::string currencyType = "CNY";
    std::string platform = "android";
    int buyQuantity = 0;
    std::string zoneId = "1";
    std::string outTradeNo;
};

struct HostCustomerServiceOptions {
    std::string sessionFrom;
    bool showMessageCard = false;
    std::string sendMessageTitle, sendMessagePath, sendMessageImg;
};

struct HostNavigateOptions {
    std::string appId;
    std::string path;
    std::string extraData;  // JSON text
    std::string envVersion = "release";
};

struct HostModalOptions {
    std::string title, content;
    bool showCancel = true;
    std::string cancelText = "取消", confirmText = "确定";
};

struct HostModalResult {
    bool confirm = false;
    bool cancel = false;
};

struct HostToastOptions {
    std::string title;
    std::string icon = "success";  // success | error | loading | none
    int durationMs = 1500;
    bool mask = false;
};

struct HostBatteryInfo {
    int level = 100;  // percent
    bool isCharging = false;
};

struct HostNetworkStatus {
    bool isConnected = true;
    std::string networkType = "wifi";  // wifi | 2g | 3g | 4g | 5g | unknown | none
};

struct HostTouch {
    int identifier = 0;
    double clientX = 0, clientY = 0;
};

struct HostTouchEvent {
    std::vector<HostTouch> touches;         // every finger on the screen
    std::vector<HostTouch> changedTouches;  // the fingers this event is about
    double timeStamp = 0;
};

enum class HostTouchPhase { Start, Move, End, Cancel };

enum class HostAudioEvent { CanPlay, Play, Pause, Stop, Ended, Error };

using HostAudioId = std::int64_t;
// Listener handles given back by the On... operations, for the Off... operation.
using HostListenerId = std::int64_t;

class MiniGameHost {
public:
    virtual ~MiniGameHost() = default;

    // The installed host; null when the program runs without one.
    static MiniGameHost* Current();
    // Installs (or, with null, removes) the host. The caller keeps it alive while installed.
    static void Install(MiniGameHost* host);

    // The host's frame step: delivers the answers and events due now. The Player calls it once per frame,
    // before Start and Update; a host that drives the frame loop itself calls it before each frame.
    virtual void Frame() = 0;

    // ---- system, launch and show ----
    // Starts the host's game SDK; `back` gets its code (0 when it is ready).
    virtual void InitSDK(std::function<void(int code)> back) = 0;
    virtual HostSystemInfo GetSystemInfoSync() = 0;
    virtual void GetSystemInfo(HostBack<HostSystemInfo> back) = 0;
    virtual HostLaunchOptions GetLaunchOptionsSync() = 0;
    virtual HostListenerId OnShow(std::function<void(const HostLaunchOptions&)> listener) = 0;
    virtual HostListenerId OnHide(std::function<void()> listener) = 0;
    virtual void Off(HostListenerId id) = 0;  // removes any listener by its handle

    // ---- storage (key -> text; survives restarts) ----
    virtual void SetStorage(const std::string& key, const std::string& data, HostDone done) = 0;
    virtual void GetStorage(const std::string& key, HostBack<std::string> back) = 0;  // fail when absent
    virtual void RemoveStorage(const std::string& key, HostDone done) = 0;
    virtual void ClearStorage(HostDone done) = 0;
    virtual bool SetStorageSync(const std::string& key, const std::string& data) = 0;
    virtual std::optional<std::string> GetStorageSync(const std::string& key) = 0;
    virtual void RemoveStorageSync(const std::string& key) = 0;
    virtual std::vector<std::string> GetStorageKeysSync() = 0;

    // ---- keyboard ----
    virtual void ShowKeyboard(const HostKeyboardOptions& options, HostDone done) = 0;
    virtual void UpdateKeyboard(const std::string& value, HostDone done) = 0;
    virtual void HideKeyboard(HostDone done) = 0;
    // Input while typing, the confirm key, and the keyboard going away; each gets the current text.
    virtual HostListenerId OnKeyboardInput(std::function<void(const std::string&)> listener) = 0;
    virtual HostListenerId OnKeyboardConfirm(std::function<void(const std::string&)> listener) = 0;
    virtual HostListenerId OnKeyboardComplete(std::function<void(const std::string&)> listener) = 0;

    // ---- share menus and hooks ----
    virtual void ShowShareMenu(const HostShareMenuOptions& options, HostDone done) = 0;
    virtual void HideShareMenu(HostDone done) = 0;
    // Active share from the game (the host answers nothing).
    virtual void ShareAppMessage(const HostShareContent& content) = 0;
    // Share to one friend of the player's (open data), answered by the host.
    virtual void ShareMessageToFriend(const std::string& openId, const HostShareContent& content, HostDone done) = 0;
    // The host asks the provider for the content when the user shares from the menu.
    virtual HostListenerId OnShareAppMessage(HostShareProvider provider) = 0;
    virtual HostListenerId OnShareTimeline(HostShareProvider provider) = 0;
    virtual HostListenerId OnAddToFavorites(HostShareProvider provider) = 0;
    // The user copies the game's link from the menu: the host asks for the link's query (only `query` is
    // used).
    virtual HostListenerId OnCopyUrl(HostShareProvider provider) = 0;

    // ---- account and payment ----
    virtual void Login(const HostLoginOptions& options, HostBack<HostLoginResult> back) = 0;
    virtual void CheckSession(HostDone done) = 0;
    virtual void RequestMidasPayment(const HostPaymentOptions& options, HostDone done) = 0;
    virtual void OpenCustomerServiceConversation(const HostCustomerServiceOptions& options, HostDone done) = 0;
    // Answers template id -> "accept" | "reject" | "ban".
    virtual void RequestSubscribeMessage(const std::vector<std::string>& tmplIds,
                                         HostBack<std::map<std::string, std::string>> back) = 0;
    virtual void NavigateToMiniProgram(const HostNavigateOptions& options, HostDone done) = 0;
    virtual void ExitMiniProgram(HostDone done) = 0;

    // ---- file system (paths below the host's user data path, "wxfile://usr/...") ----
    virtual std::string UserDataPath() = 0;
    virtual void ReadFile(const std::string& path, HostBack<std::string> back) = 0;
    virtual void WriteFile(const std::string& path, const std::string& data, HostDone done) = 0;
    virtual void AccessFile(const std::string& path, HostDone done) = 0;
    virtual void UnlinkFile(const std::string& path, HostDone done) = 0;
    virtual void MakeDir(const std::string& path, bool recursive, HostDone done) = 0;
    // Drops the host's cache of downloaded files (not the user's own files).
    virtual void CleanAllFileCache(HostDone done) = 0;

    // ---- audio (inner audio contexts) ----
    virtual HostAudioId CreateInnerAudioContext() = 0;
    virtual void AudioSetSource(HostAudioId id, const std::string& src) = 0;
    virtual void AudioSetVolume(HostAudioId id, double volume) = 0;
    virtual void AudioSetLoop(HostAudioId id, bool loop) = 0;
    virtual void AudioPlay(HostAudioId id) = 0;
    virtual void AudioPause(HostAudioId id) = 0;
    virtual void AudioStop(HostAudioId id) = 0;
    virtual void AudioSeek(HostAudioId id, double seconds) = 0;
    virtual void AudioDestroy(HostAudioId id) = 0;
    virtual HostListenerId OnAudioEvent(HostAudioId id, std::function<void(HostAudioEvent)> listener) = 0;

    // ---- device ----
    virtual void SetClipboardData(const std::string& data, HostDone done) = 0;
    virtual void GetClipboardData(HostBack<std::string> back) = 0;
    virtual void GetBatteryInfo(HostBack<HostBatteryInfo> back) = 0;
    virtual void SetScreenBrightness(double value, HostDone done) = 0;  // 0..1
    virtual void GetScreenBrightness(HostBack<double> back) = 0;
    virtual void SetKeepScreenOn(bool keepScreenOn, HostDone done) = 0;
    virtual void GetNetworkType(HostBack<HostNetworkStatus> back) = 0;
    virtual HostListenerId OnNetworkStatusChange(std::function<void(const HostNetworkStatus&)> listener) = 0;

    // ---- interface ----
    virtual void ShowToast(const HostToastOptions& options, HostDone done) = 0;
    virtual void HideToast(HostDone done) = 0;
    virtual void ShowModal(const HostModalOptions& options, HostBack<HostModalResult> back) = 0;
    virtual HostListenerId OnTouch(HostTouchPhase phase, std::function<void(const HostTouchEvent&)> listener) = 0;
};

}  // namespace engine
