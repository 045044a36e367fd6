/*
 * Plays the WeChat host for the game inside the process: it logs calls, answers them through
 * callbacks and raises events as a scenario prescribes. A typical asynchronous call records
 * itself, which also loads settings and opens storage on first use, and then queues its answer. A
 * call of Frame advances the frame counter and runs due events, queued answers and clock timers in
 * that order. Login and payment differ: unless the scenario fails them, their answers come from
 * requests through platform_. Callbacks work on the shared members when they run, not when they
 * were queued, and Reset drops them between runs.
 */
#include "hosts/wechat/WeChatHost.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"

namespace vorn::hosts {
namespace {

// The process's mini-game host from the start, as the Android stand-ins are the Android platform's.
[[maybe_unused]] const bool installed = (WeChatHost::Get().Install(), true);

// The same names form the listener kind in OnTouch and the phase of a scripted touch event, so
// they must match the scenario's spelling: Start gives the kind touch:start.
const char* PhaseName(engine::HostTouchPhase p) {
    switch (p) {
        case engine::HostTouchPhase::Start: return "start";
        case engine::HostTouchPhase::Move: return "move";
        case engine::HostTouchPhase::End: return "end";
        case engine::HostTouchPhase::Cancel: return "cancel";
    }
    // Reached by a value outside the enumerators; without a default label, compilers can still
    // warn when a new phase is missing above.
    return "start";
}

const char* AudioEventName(engine::HostAudioEvent e) {
    switch (e) {
        case engine::HostAudioEvent::CanPlay: return "canplay";
        case engine::HostAudioEvent::Play: return "play";
        case engine::HostAudioEvent::Pause: return "pause";
        case engine::HostAudioEvent::Stop: return "stop";
        case engine::HostAudioEvent::Ended: return "ended";
        case engine::HostAudioEvent::Error: return "error";
    }
    return "error";
}

// Searches the names that AudioEventName gives, so the texts stay in one table. Error is left out
// of the list because unknown or empty text ends there anyway. A new enumerator has to be added to
// the list, or its name will arrive as Error.
engine::HostAudioEvent AudioEventOf(const std::string& name) {
    for (auto e : {engine::HostAudioEvent::CanPlay, engine::HostAudioEvent::Play, engine::HostAudioEvent::Pause,
                   engine::HostAudioEvent::Stop, engine::HostAudioEvent::Ended})
        if (name == AudioEventName(e)) return e;
    return engine::HostAudioEvent::Error;
}


// Data that is not an array gives an empty list, elements that are not objects are skipped because
// value() would throw on them, and a missing field becomes 0.
std::vector<engine::HostTouch> TouchesOf(const WxJson& j) {
    std::vector<engine::HostTouch> out;
    if (!j.is_array()) return out;
    for (const auto& t : j)
        if (t.is_object())
            out.push_back({t.value("identifier", 0), t.value("clientX", 0.0), t.value("clientY", 0.0)});
    return out;
}

// -1 marks a character that is no hex digit; PercentDecoded tests for it before it combines two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns + into a space and %XX into one byte: %2B is 2 * 16 + 11 = 43, a plus sign. A multi-byte
// UTF-8 character is put together byte by byte. An incomplete or wrong escape, such as %4 at the
// end or %zz, stays as written.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            // Moves to the second digit; the loop's ++i then steps past it.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The query of a launch link ("path?k=v&k=v"), as the host hands it to the game: decoded, later keys win.
void AddLinkQuery(std::string_view link, engine::HostQuery& query) {
    const auto q = link.find('?');
    if (q == std::string_view::npos) return;
    std::string_view rest = link.substr(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        // Without a further & amp is npos, and substr takes the whole remainder. Splitting comes
        // before decoding, so a %26 or %3D inside a value does not break the pair.
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        // p?a=1&&b&=x gives a the value 1 and b an empty one; the empty piece and the piece
        // without a key are dropped. When eq is npos, the whole pair is the key.
        const std::string key = PercentDecoded(pair.substr(0, eq));
        if (key.empty()) continue;
        query[key] = eq == std::string_view::npos ? std::string() : PercentDecoded(pair.substr(eq + 1));
    }
}

// Title, imageUrl, imageUrlId and query are written even when empty. The other fields appear when
// they are set, so a log entry shows them just where the game used them.
WxJson ShareJson(const engine::HostShareContent& c) {
    WxJson j = {{"title", c.title}, {"imageUrl", c.imageUrl}, {"imageUrlId", c.imageUrlId}, {"query", c.query}};
    if (!c.path.empty()) j["path"] = c.path;
    if (!c.imagePreviewUrl.empty()) j["imagePreviewUrl"] = c.imagePreviewUrl;
    if (!c.imagePreviewUrlId.empty()) j["imagePreviewUrlId"] = c.imagePreviewUrlId;
    if (c.toCurrentGroup) j["toCurrentGroup"] = true;
    if (c.disableForward) j["disableForward"] = true;
    return j;
}

}  // namespace

WeChatHost& WeChatHost::Get() {
    // Built on first use, because the static initializer above already calls Get() before main
    // runs.
    static WeChatHost host;
    return host;
}

WeChatHost::WeChatHost() = default;

// Queued answers and timers are dropped without being called. The stores are not emptied here;
// with opened_ false, the next EnsureOpen opens them again with the data path of that moment.
// Clearing settingsRead_ makes it read the scenario setting again, so a scenario loaded by hand
// has to come after Reset.
void WeChatHost::Reset() {
    platform_.Cancel();
    scenario_ = WeChatScenario();
    settingsRead_ = false;
    opened_ = false;
    calls_.clear();
    pending_.clear();
    timed_.clear();
    listeners_.clear();
    providers_.clear();
    audios_.clear();
    // Numbering starts over, so an id kept from before the reset can equal a new one and must not
    // be passed to Off or the audio calls.
    nextId_ = 1;
    frame_ = 0;
    nextEvent_ = 0;
    clipboard_.clear();
    brightness_ = 0.5;
    keyboardText_.clear();
    keyboardShown_ = false;
    loggedIn_ = false;
    network_ = {};
}

bool WeChatHost::LoadScenarioText(std::string_view text, std::string& error) {
    // Set even if the load fails, so that EnsureOpen does not load the scenario from the settings
    // over this one. frame_ and nextEvent_ stay as they are: a scenario meant to play from its
    // first event needs a Reset before the load.
    settingsRead_ = true;
    return scenario_.LoadText(text, error);
}

bool WeChatHost::LoadScenarioFile(const std::string& path, std::string& error) {
    settingsRead_ = true;
    return scenario_.LoadFile(path, error);
}

// Copies the matching entries in call order. api is the logged name, which for a scripted event is
// event: plus its kind, and which can differ from the method's name, as getStorageInfoSync does.
std::vector<HostCall> WeChatHost::CallsOf(std::string_view api) const {
    std::vector<HostCall> out;
    for (const auto& c : calls_)
        if (c.api == api) out.push_back(c);
    return out;
}

// Two independent first-use steps: the scenario from the settings, skipped when one was loaded by
// hand, and then the data folders. They wait for the first recorded call or frame, since the host
// itself is built before main.
void WeChatHost::EnsureOpen() {
    if (!settingsRead_) {
        settingsRead_ = true;
        const std::string path = engine::Settings::Current().GetString("minigame.host_scenario");
        std::string error;
        if (!path.empty() && !scenario_.LoadFile(path, error))
            engine::Debug::LogError("wechat host: scenario " + path + ": " + error);
    }
    if (opened_) return;
    opened_ = true;
    const std::string data = engine::Application::persistentDataPath();
    storage_.Open(data);
    files_.Open(data);
    // WeChatFiles::Write does not create parent folders, so the user folder has to exist before
    // the game writes its first file. Without a data path there is nothing to create, and files_
    // refuses its paths.
    if (!data.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(data + "/wechat/usr", ec);
    }
}

// Has to run before a method looks into scenario_, storage_ or files_, because EnsureOpen is
// called here. The log grows until Reset.
void WeChatHost::Record(std::string api, WxJson args) {
    EnsureOpen();
    calls_.push_back({std::move(api), std::move(args)});
}

// The added 1 keeps an answer out of the frame that asked for it: with frame_ at 10, delay 0 is
// due in frame 11 and delay 2 in frame 13. A negative delay counts as 0.
void WeChatHost::Later(int delay, std::function<void()> fn) {
    pending_.push_back({frame_ + 1 + std::max(0, delay), std::move(fn)});
}

// seconds is a point on the realtimeSinceStartup clock and not a span, so the caller adds the
// current time.
void WeChatHost::At(double seconds, std::function<void()> fn) { timed_.push_back({seconds, std::move(fn)}); }

void WeChatHost::Frame() {
    EnsureOpen();
    // Counted up before anything runs, so events for frame 1 play in the first call, and a
    // callback that uses Later counts from this frame. The loop below stops at the first event
    // still ahead, which relies on events being ordered by frame.
    ++frame_;
    // Events of this frame first (a hide before the answers it interrupts), then the answers due.
    const auto& events = scenario_.events();
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame_) PlayEvent(events[nextEvent_++]);
    // Answers queued while these run wait for a later frame.
    std::deque<Pending> due;
    // Due answers are moved out before one is called, because a callback may push into pending_
    // and invalidate the iterators. They keep the order in which they were queued.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= frame_) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.fn();
    // Then what was waiting for a moment of the clock (a time-out comes after an answer of the same frame).
    // (A clock summed from 1/60 s steps is a few ulps off the whole second.)
    const double now = engine::Time::realtimeSinceStartupAsDouble() + 1e-9;
    // The same precaution as for pending_: a callback may call At, so ripe entries leave timed_
    // before the first one runs.
    std::vector<Timed> ripe;
    std::erase_if(timed_, [&](Timed& t) {
        if (t.at > now) return false;
        ripe.push_back(std::move(t));
        return true;
    });
    for (auto& t : ripe) t.fn();
}

// Splits an answer in two: work carries out the call and gives its result, deliver hands the
// result to the game. Both run in the frame the answer is due, so the effect of a call is not
// visible before then. A failure scripted in the scenario replaces work altogether, so nothing is
// changed.
void WeChatHost::Answer(const std::string& api, std::function<engine::HostResult()> work,
                        std::function<void(const engine::HostResult&)> deliver) {
    const WxAnswer& a = scenario_.For(api);
    std::optional<engine::HostResult> failure;
    // Settled and copied at the time of the call, like the delay; loading another scenario
    // afterwards does not alter answers already queued.
    if (a.fail) failure = Fail(api, *a.fail, a.errCode);
    Later(a.delay, [failure, work = std::move(work), deliver = std::move(deliver)] {
        const engine::HostResult r = failure ? *failure : work();
        if (deliver) deliver(r);
    });
}

// For calls without a result value. work returns an empty string for success or else the failure
// reason, and leaving work out means success; done may be empty too.
void WeChatHost::AnswerDone(const std::string& api, engine::HostDone done, std::function<std::string()> work) {
    Answer(
        api,
        [this, api, work = std::move(work)] {
            const std::string reason = work ? work() : std::string();
            return reason.empty() ? Ok(api) : Fail(api, reason);
        },
        [done = std::move(done)](const engine::HostResult& r) {
            if (done) done(r);
        });
}

// Records nothing, so the public methods record the registration under their own API name first.
// kind is the text that Emit compares, such as keyboard_input or audio:7.
engine::HostListenerId WeChatHost::AddListener(std::string kind, std::function<void(const WxJson&)> fn) {
    const auto id = nextId_++;
    listeners_.push_back({id, std::move(kind), std::move(fn)});
    return id;
}

// Listeners and providers draw from one id counter, so an id matches at most one entry and Off
// need not know which list holds it. An unknown id is recorded and otherwise ignored.
void WeChatHost::Off(engine::HostListenerId id) {
    Record("off", {{"id", id}});
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    std::erase_if(providers_, [id](const Provider& p) { return p.id == id; });
}

// Calls the listeners in the order of registration. Because of the copy, one removed by an earlier
// listener is still called this time, and one added meanwhile waits for the next event.
void WeChatHost::Emit(std::string_view kind, const WxJson& data) {
    // A listener may add or remove listeners: call a copy.
    std::vector<std::function<void(const WxJson&)>> targets;
    for (const auto& l : listeners_)
        if (l.kind == kind) targets.push_back(l.fn);
    for (const auto& fn : targets) fn(data);
}

// Updates the host's state where the event implies it, then passes the event to the listeners. The
// event also lands in the log, so CallsOf finds it as event:hide, for example; a kind not handled
// below has no other effect.
void WeChatHost::PlayEvent(const WxEvent& event) {
    Record("event:" + event.kind, event.data);
    if (event.kind == "hide") {
        Emit("hide", event.data);
    } else if (event.kind == "show") {
        WxJson show = event.data;
        // The same default as in LaunchFrom; change both together.
        if (!show.contains("scene")) show["scene"] = 1001;
        Emit("show", show);
    } else if (event.kind == "network") {
        // Stored before Emit, so a listener that asks GetNetworkType gets the new state. Without a
        // networkType the event means wifi when connected and none otherwise.
        network_.isConnected = event.data.value("isConnected", true);
        network_.networkType = event.data.value("networkType", network_.isConnected ? "wifi" : "none");
        Emit("network", {{"isConnected", network_.isConnected}, {"networkType", network_.networkType}});
    } else if (event.kind == "touch") {
        // A touch without a phase counts as start. The data goes on whole, and OnTouch picks the
        // touch lists out of it.
        Emit("touch:" + event.data.value("phase", std::string("start")), event.data);
    } else if (event.kind == "keyboard_input" || event.kind == "keyboard_confirm") {
        // Kept so that a later HideKeyboard can report this text in keyboard_complete.
        keyboardText_ = event.data.value("value", std::string());
        Emit(event.kind, {{"value", keyboardText_}});
    } else if (event.kind == "share_menu") {
        // The user shares from the menu: the host asks the game's latest provider for the content.
        const std::string kind = event.data.value("menu", std::string("shareAppMessage"));
        // Goes from the newest registration backwards and stops at the first match, so older
        // providers for that menu are not asked. Once the newest is removed with Off, the one
        // before it serves again.
        for (auto it = providers_.rbegin(); it != providers_.rend(); ++it) {
            if (it->kind != kind) continue;
            // The content may come later (the game decides it); the host takes the first one given.
            auto given = std::make_shared<bool>(false);
            // given is shared because the provider may keep this callback and use it after
            // PlayEvent has returned.
            it->fn([this, given, kind](const engine::HostShareContent& content) {
                if (*given) return;
                *given = true;
                WxJson j = ShareJson(content);
                j["menu"] = kind;
                Record("shareFromMenu", std::move(j));
            });
            break;
        }
    }
}

// Reads the scenario's launch data as well as show events. The link is parsed after query, so its
// values win for equal keys. A query value that is not a string becomes JSON text, so the number 3
// arrives as the string 3.
engine::HostLaunchOptions WeChatHost::LaunchFrom(const WxJson& j) const {
    engine::HostLaunchOptions o;
    o.scene = j.value("scene", 1001);
    if (j.contains("query") && j["query"].is_object())
        for (const auto& [k, v] : j["query"].items()) o.query[k] = v.is_string() ? v.get<std::string>() : v.dump();
    if (j.contains("link") && j["link"].is_string()) AddLinkQuery(j["link"].get<std::string>(), o.query);
    o.shareTicket = j.value("shareTicket", std::string());
    if (j.contains("referrerInfo") && j["referrerInfo"].is_object()) {
        o.referrerAppId = j["referrerInfo"].value("appId", std::string());
        // Handed on as JSON text, whatever its type.
        if (j["referrerInfo"].contains("extraData")) o.referrerExtraData = j["referrerInfo"]["extraData"].dump();
    }
    return o;
}

// ---- system, launch and show ----

void WeChatHost::InitSDK(std::function<void(int code)> back) {
    Record("initSDK", WxJson::object());
    AnswerDone("initSDK", [back = std::move(back)](const engine::HostResult& r) {
        // Success is 0; a failure passes on its errCode.
        if (back) back(r.ok ? 0 : r.errCode);
    });
}

// Fields that the scenario leaves out fall back to the device facts, the engine's screen or fixed
// values.
engine::HostSystemInfo WeChatHost::GetSystemInfoSync() {
    Record("getSystemInfoSync", WxJson::object());
    const auto& f = engine::Application::facts();
    const WxJson& s = scenario_.system();
    engine::HostSystemInfo i;
    i.brand = s.value("brand", std::string("vorn"));
    i.model = s.value("model", f.deviceModel);
    i.platform = s.value("platform", std::string("devtools"));
    i.system = s.value("system", f.operatingSystem);
    i.version = s.value("version", std::string("8.0.40"));
    i.SDKVersion = s.value("SDKVersion", std::string("3.3.4"));
    i.language = s.value("language", std::string("zh_CN"));
    i.screenWidth = s.value("screenWidth", engine::Screen::width());
    i.screenHeight = s.value("screenHeight", engine::Screen::height());
    // Falls back to the value chosen just above: a scenario that sets screenWidth to 750 and no
    // windowWidth gets 750 for both. The two screen lines therefore have to stay first.
    i.windowWidth = s.value("windowWidth", i.screenWidth);
    i.windowHeight = s.value("windowHeight", i.screenHeight);
    i.pixelRatio = s.value("pixelRatio", 1.0);
    i.benchmarkLevel = s.value("benchmarkLevel", 20);
    i.statusBarHeight = s.value("statusBarHeight", 0.0);
    // Without a safeArea object the field keeps its default; in an incomplete object the missing
    // numbers become 0.
    if (s.contains("safeArea") && s["safeArea"].is_object()) {
        const WxJson& a = s["safeArea"];
        i.safeArea = engine::HostSafeArea{a.value("left", 0.0),  a.value("right", 0.0), a.value("top", 0.0),
                                          a.value("bottom", 0.0), a.value("width", 0.0), a.value("height", 0.0)};
    }
    return i;
}

void WeChatHost::GetSystemInfo(engine::HostBack<engine::HostSystemInfo> back) {
    const auto info = GetSystemInfoSync();
    // GetSystemInfoSync has just logged itself as the last entry. Renaming that entry leaves one
    // record under the asynchronous name, so nothing may be recorded between the two lines.
    calls_.back().api = "getSystemInfo";
    // info was taken at the call, so a screen change before the answer does not show in it.
    Answer("getSystemInfo", [this] { return Ok("getSystemInfo"); },
           [back = std::move(back), info](const engine::HostResult& r) {
               if (back) back(r, r.ok ? info : engine::HostSystemInfo{});
           });
}

engine::HostLaunchOptions WeChatHost::GetLaunchOptionsSync() {
    Record("getLaunchOptionsSync", WxJson::object());
    return LaunchFrom(scenario_.launch());
}

engine::HostListenerId WeChatHost::OnShow(std::function<void(const engine::HostLaunchOptions&)> listener) {
    Record("onShow", WxJson::object());
    // The data goes through LaunchFrom when the event arrives, so a show event may carry query,
    // link and referrerInfo just like a launch.
    return AddListener("show", [this, listener = std::move(listener)](const WxJson& j) {
        if (listener) listener(LaunchFrom(j));
    });
}

engine::HostListenerId WeChatHost::OnHide(std::function<void()> listener) {
    Record("onHide", WxJson::object());
    return AddListener("hide", [listener = std::move(listener)](const WxJson&) {
        if (listener) listener();
    });
}

// ---- storage ----

void WeChatHost::SetStorage(const std::string& key, const std::string& data, engine::HostDone done) {
    Record("setStorage", {{"key", key}, {"data", data}});
    // The write happens in the answer's frame. GetStorageSync right after this call still returns
    // the old value, unlike after SetStorageSync.
    AnswerDone("setStorage", std::move(done), [this, key, data] {
        std::string reason;
        return storage_.Set(key, data, &reason) ? std::string() : reason;
    });
}

void WeChatHost::GetStorage(const std::string& key, engine::HostBack<std::string> back) {
    Record("getStorage", {{"key", key}});
    // Carries the value from the work function to the deliver function, which share no other
    // variable.
    auto value = std::make_shared<std::string>();
    Answer(
        "getStorage",
        [this, key, value] {
            auto v = storage_.Get(key);
            // A missing key is a failure here, while GetStorageSync reports it as an empty
            // optional.
            if (!v) return Fail("getStorage", "data not found");
            *value = *v;
            return Ok("getStorage");
        },
        [back = std::move(back), value](const engine::HostResult& r) {
            if (back) back(r, r.ok ? *value : std::string());
        });
}

void WeChatHost::RemoveStorage(const std::string& key, engine::HostDone done) {
    Record("removeStorage", {{"key", key}});
    AnswerDone("removeStorage", std::move(done), [this, key] {
        std::string reason;
        return storage_.Remove(key, &reason) ? std::string() : reason;
    });
}

void WeChatHost::ClearStorage(engine::HostDone done) {
    Record("clearStorage", WxJson::object());
    AnswerDone("clearStorage", std::move(done), [this] {
        std::string reason;
        return storage_.Clear(&reason) ? std::string() : reason;
    });
}

bool WeChatHost::SetStorageSync(const std::string& key, const std::string& data) {
    Record("setStorageSync", {{"key", key}, {"data", data}});
    std::string reason;
    // This form has no way to give the reason back to the caller, so it goes to the log as a
    // warning.
    if (storage_.Set(key, data, &reason)) return true;
    engine::Debug::LogWarning("wechat host: setStorageSync:fail " + reason);
    return false;
}

std::optional<std::string> WeChatHost::GetStorageSync(const std::string& key) {
    Record("getStorageSync", {{"key", key}});
    return storage_.Get(key);
}

void WeChatHost::RemoveStorageSync(const std::string& key) {
    Record("removeStorageSync", {{"key", key}});
    storage_.Remove(key, nullptr);
}

std::vector<std::string> WeChatHost::GetStorageKeysSync() {
    // Logged under getStorageInfoSync, so a search of the calls for the method's own name finds
    // nothing.
    Record("getStorageInfoSync", WxJson::object());
    return storage_.Keys();
}

// ---- keyboard ----

void WeChatHost::ShowKeyboard(const engine::HostKeyboardOptions& o, engine::HostDone done) {
    Record("showKeyboard", {{"defaultValue", o.defaultValue}, {"maxLength", o.maxLength}, {"multiple", o.multiple},
                            {"confirmHold", o.confirmHold}, {"confirmType", o.confirmType}});
    // Shown from the call on and not from the answer, so that the typing queued below finds the
    // keyboard shown.
    keyboardShown_ = true;
    keyboardText_ = o.defaultValue;
    AnswerDone("showKeyboard", std::move(done));
    // Queued behind the answer and counted from its delay, so done is called before the first key
    // arrives.
    PlayTyping(scenario_.For("showKeyboard"), o.defaultValue);
}

// Plays the string typed from the answer's value; without one, neither keys nor a confirm follow.
// With typed as ab, frame_ at 10 and delay 0, the answer comes in frame 11, the text a in 12, ab
// in 13 and the confirm in 14.
void WeChatHost::PlayTyping(const WxAnswer& answer, const std::string& start) {
    if (!answer.value.is_object() || !answer.value.contains("typed") || !answer.value["typed"].is_string()) return;
    const std::string typed = answer.value["typed"].get<std::string>();
    // One input event per character (the text so far), a frame apart from the frame after the answer, then
    // the confirm key; a keyboard hidden meanwhile takes no more keys.
    int frame = answer.delay + 1;
    for (std::size_t at = 0; at < typed.size(); ++frame) {
        // Extended below over UTF-8 continuation bytes (10xxxxxx), so an é of two bytes arrives as
        // one key and the text is not cut inside a character.
        std::size_t next = at + 1;
        while (next < typed.size() && (static_cast<unsigned char>(typed[next]) & 0xC0) == 0x80) ++next;
        // The text is built in advance from start, so a value set by UpdateKeyboard between two
        // keys is replaced by the next key.
        Later(frame, [this, text = start + typed.substr(0, next)] {
            if (!keyboardShown_) return;
            keyboardText_ = text;
            Emit("keyboard_input", {{"value", text}});
        });
        at = next;
    }
    // Reports the text of that moment, including an update made after the last key. If typed is
    // empty, the confirm is the sole event.
    Later(frame, [this] {
        if (keyboardShown_) Emit("keyboard_confirm", {{"value", keyboardText_}});
    });
}

void WeChatHost::UpdateKeyboard(const std::string& value, engine::HostDone done) {
    Record("updateKeyboard", {{"value", value}});
    AnswerDone("updateKeyboard", std::move(done), [this, value] {
        // Tested when the answer runs, so a HideKeyboard queued earlier with the same delay makes
        // this call fail.
        if (!keyboardShown_) return std::string("keyboard is not shown");
        keyboardText_ = value;
        return std::string();
    });
}

void WeChatHost::HideKeyboard(engine::HostDone done) {
    Record("hideKeyboard", WxJson::object());
    AnswerDone("hideKeyboard", std::move(done), [this] {
        // The complete event goes out inside work and so before done is called. Hiding a keyboard
        // that is not shown succeeds without an event.
        if (keyboardShown_) {
            keyboardShown_ = false;
            Emit("keyboard_complete", {{"value", keyboardText_}});
        }
        return std::string();
    });
}

// The listener gets the whole text so far, not just the new character.
engine::HostListenerId WeChatHost::OnKeyboardInput(std::function<void(const std::string&)> listener) {
    Record("onKeyboardInput", WxJson::object());
    return AddListener("keyboard_input", [l = std::move(listener)](const WxJson& j) {
        if (l) l(j.value("value", std::string()));
    });
}

engine::HostListenerId WeChatHost::OnKeyboardConfirm(std::function<void(const std::string&)> listener) {
    Record("onKeyboardConfirm", WxJson::object());
    return AddListener("keyboard_confirm", [l = std::move(listener)](const WxJson& j) {
        if (l) l(j.value("value", std::string()));
    });
}

engine::HostListenerId WeChatHost::OnKeyboardComplete(std::function<void(const std::string&)> listener) {
    Record("onKeyboardComplete", WxJson::object());
    return AddListener("keyboard_complete", [l = std::move(listener)](const WxJson& j) {
        if (l) l(j.value("value", std::string()));
    });
}

// ---- share ----

void WeChatHost::ShowShareMenu(const engine::HostShareMenuOptions& o, engine::HostDone done) {
    Record("showShareMenu", {{"withShareTicket", o.withShareTicket}, {"menus", o.menus}});
    AnswerDone("showShareMenu", std::move(done));
}

void WeChatHost::HideShareMenu(engine::HostDone done) {
    Record("hideShareMenu", WxJson::object());
    AnswerDone("hideShareMenu", std::move(done));
}

// There is no callback, so the log entry is the whole effect.
void WeChatHost::ShareAppMessage(const engine::HostShareContent& content) {
    Record("shareAppMessage", ShareJson(content));
}

void WeChatHost::ShareMessageToFriend(const std::string& openId, const engine::HostShareContent& content,
                                      engine::HostDone done) {
    // openId is added to the common share fields, so the log entry has the same shape as that of
    // shareAppMessage plus the receiver.
    WxJson args = ShareJson(content);
    args["openId"] = openId;
    Record("shareMessageToFriend", std::move(args));
    AnswerDone("shareMessageToFriend", std::move(done));
}

// api goes to the log, while menu is what PlayEvent compares with the menu of a share_menu event.
// The id comes from the same counter as the listeners', so that Off can remove a provider.
engine::HostListenerId WeChatHost::AddProvider(const char* api, const char* menu, engine::HostShareProvider provider) {
    Record(api, WxJson::object());
    const auto id = nextId_++;
    providers_.push_back({id, menu, std::move(provider)});
    return id;
}

engine::HostListenerId WeChatHost::OnShareAppMessage(engine::HostShareProvider provider) {
    return AddProvider("onShareAppMessage", "shareAppMessage", std::move(provider));
}

engine::HostListenerId WeChatHost::OnShareTimeline(engine::HostShareProvider provider) {
    return AddProvider("onShareTimeline", "shareTimeline", std::move(provider));
}

engine::HostListenerId WeChatHost::OnAddToFavorites(engine::HostShareProvider provider) {
    return AddProvider("onAddToFavorites", "addToFavorites", std::move(provider));
}

engine::HostListenerId WeChatHost::OnCopyUrl(engine::HostShareProvider provider) {
    return AddProvider("onCopyUrl", "copyUrl", std::move(provider));
}

// ---- account and payment ----

void WeChatHost::Login(const engine::HostLoginOptions& options, engine::HostBack<engine::HostLoginResult> back) {
    // A timeoutMs of 0 or less means no limit. For the network request the limit is rounded up to
    // whole seconds, so it does not fall short of what was asked: 1500 ms gives (1500 + 999) /
    // 1000 = 2, and 1000 ms stays 1.
    const bool limited = options.timeoutMs > 0;
    Record("login", limited ? WxJson{{"timeout", options.timeoutMs}} : WxJson::object());
    // One answer: the host's own or the time-out's, whichever comes first.
    auto answered = std::make_shared<bool>(false);
    // The time-out and the scripted failure each hold a copy of this lambda with the same flag
    // behind it. Whichever runs second finds the flag set and does nothing.
    auto answer = [answered, back = std::move(back)](const engine::HostResult& r, const engine::HostLoginResult& v) {
        if (*answered) return;
        *answered = true;
        if (back) back(r, v);
    };
    const WxAnswer& a = scenario_.For("login");
    if (a.fail) {
        // The stand-in itself holds this answer, so the limit runs on the Player's clock (virtual in tests).
        if (limited)
            At(engine::Time::realtimeSinceStartupAsDouble() + options.timeoutMs / 1000.0,
               [this, answer] { answer(Fail("login", "timeout"), {}); });
        // With a limit of 500 ms and a failure due later, the time-out answers first. If both fall
        // into one frame the failure wins, because Frame runs queued answers before timers.
        const auto r = Fail("login", *a.fail, a.errCode);
        Later(a.delay, [answer, r] { answer(r, {}); });
        return;
    }
    // The code comes from the platform's back end, over the network; the limit is that request's own
    // time-out (on the virtual clock a network answer takes many frames, so frames cannot measure it).
    const int timeoutS = limited ? (options.timeoutMs + 999) / 1000 : 0;
    const std::string appId = engine::Settings::Current().GetString("minigame.app_id");
    platform_.Get(
        "/wxa/login", {{"appid", appId}},
        [this, answer, timeoutS](bool ok, const std::string& body, const std::string& reason) {
            const auto doc = WxJson::parse(body, nullptr, false);
            engine::HostLoginResult result;
            if (ok) result.code = doc.value("code", std::string());
            // A reply without a code counts as a failure. It leaves loggedIn_ as it was, so an
            // earlier login still holds for CheckSession.
            const bool got = ok && !result.code.empty();
            loggedIn_ = loggedIn_ || got;
            // Rests on the exact text: if the engine worded it differently, that reason would be
            // passed on in place of timeout.
            const bool late = timeoutS > 0 && reason == "Request timeout";  // the engine's text for it
            answer(got ? Ok("login") : Fail("login", late ? "timeout" : ok ? "no code" : reason), result);
        },
        timeoutS);
}

// A session lasts from the first successful Login until Reset. The flag is read when the answer
// runs, so a login completed in the meantime counts.
void WeChatHost::CheckSession(engine::HostDone done) {
    Record("checkSession", WxJson::object());
    AnswerDone("checkSession", std::move(done), [this] { return loggedIn_ ? std::string() : std::string("session expired"); });
}

// Does not go through Answer, since without a scripted failure the outcome is that of the server
// request and comes whenever the request ends.
void WeChatHost::RequestMidasPayment(const engine::HostPaymentOptions& o, engine::HostDone done) {
    Record("requestMidasPayment", {{"mode", o.mode}, {"env", o.env}, {"offerId", o.offerId},
                                   {"currencyType", o.currencyType}, {"platform", o.platform},
                                   {"buyQuantity", o.buyQuantity}, {"zoneId", o.zoneId}, {"outTradeNo", o.outTradeNo}});
    const WxAnswer& a = scenario_.For("requestMidasPayment");
    if (a.fail) {
        // The user closed the payment sheet (or the scenario says the host refused): nothing reaches the server.
        const auto r = Fail("requestMidasPayment", *a.fail, a.errCode);
        Later(a.delay, [done = std::move(done), r] {
            if (done) done(r);
        });
        return;
    }
    const std::string appId = engine::Settings::Current().GetString("minigame.app_id");
    // Success rests on the request's ok flag; the body of the reply is not read. The mode,
    // currencyType and platform options appear in the log but not in the request.
    platform_.Get("/wxa/midas/pay",
                  {{"appid", appId}, {"offer_id", o.offerId}, {"buy_quantity", std::to_string(o.buyQuantity)},
                   {"zone_id", o.zoneId}, {"env", std::to_string(o.env)}, {"out_trade_no", o.outTradeNo}},
                  [this, done = std::move(done)](bool ok, const std::string&, const std::string& reason) {
                      if (done) done(ok ? Ok("requestMidasPayment") : Fail("requestMidasPayment", reason));
                  });
}

void WeChatHost::OpenCustomerServiceConversation(const engine::HostCustomerServiceOptions& o, engine::HostDone done) {
    Record("openCustomerServiceConversation",
           {{"sessionFrom", o.sessionFrom}, {"showMessageCard", o.showMessageCard}, {"sendMessageTitle", o.sendMessageTitle},
            {"sendMessagePath", o.sendMessagePath}, {"sendMessageImg", o.sendMessageImg}});
    AnswerDone("openCustomerServiceConversation", std::move(done));
}

// The result maps each template id to a choice. If the scenario's value gives reject for a, and
// the ids are a and b, then a gets reject and b gets accept.
void WeChatHost::RequestSubscribeMessage(const std::vector<std::string>& tmplIds,
                                         engine::HostBack<std::map<std::string, std::string>> back) {
    Record("requestSubscribeMessage", {{"tmplIds", tmplIds}});
    auto answers = std::make_shared<std::map<std::string, std::string>>();
    Answer(
        "requestSubscribeMessage",
        [this, tmplIds, answers] {
            // Tested inside work, so a failure scripted in the scenario takes precedence over this
            // one.
            if (tmplIds.empty()) return Fail("requestSubscribeMessage", "empty tmplIds", 10001);
            // Each template: the scenario's choice for it, else "accept".
            const WxJson& choices = ValueOf("requestSubscribeMessage");
            for (const auto& id : tmplIds)
                (*answers)[id] = choices.is_object() ? choices.value(id, std::string("accept")) : "accept";
            return Ok("requestSubscribeMessage");
        },
        [back = std::move(back), answers](const engine::HostResult& r) {
            if (back) back(r, r.ok ? *answers : std::map<std::string, std::string>{});
        });
}

void WeChatHost::NavigateToMiniProgram(const engine::HostNavigateOptions& o, engine::HostDone done) {
    Record("navigateToMiniProgram", {{"appId", o.appId}, {"path", o.path}, {"extraData", o.extraData}, {"envVersion", o.envVersion}});
    // The options are captured by value, because the check runs after this call has returned.
    AnswerDone("navigateToMiniProgram", std::move(done),
               [o] { return o.appId.empty() ? std::string("invalid appId") : std::string(); });
}

// The process keeps running: the request is logged and answered like the other calls, and a test
// can look for it with CallsOf.
void WeChatHost::ExitMiniProgram(engine::HostDone done) {
    Record("exitMiniProgram", WxJson::object());
    AnswerDone("exitMiniProgram", std::move(done));
}

// ---- file system ----

void WeChatHost::ReadFile(const std::string& path, engine::HostBack<std::string> back) {
    Record("readFile", {{"filePath", path}});
    auto data = std::make_shared<std::string>();
    Answer(
        "readFile",
        [this, path, data] {
            const std::string reason = files_.Read(path, *data);
            return reason.empty() ? Ok("readFile") : Fail("readFile", reason);
        },
        [back = std::move(back), data](const engine::HostResult& r) {
            if (back) back(r, r.ok ? *data : std::string());
        });
}

void WeChatHost::WriteFile(const std::string& path, const std::string& data, engine::HostDone done) {
    // Logs the size and not the content, so the log tells how much was to be written but not what.
    Record("writeFile", {{"filePath", path}, {"bytes", data.size()}});
    AnswerDone("writeFile", std::move(done), [this, path, data] { return files_.Write(path, data); });
}

void WeChatHost::AccessFile(const std::string& path, engine::HostDone done) {
    Record("access", {{"path", path}});
    AnswerDone("access", std::move(done), [this, path] { return files_.Access(path); });
}

void WeChatHost::UnlinkFile(const std::string& path, engine::HostDone done) {
    Record("unlink", {{"filePath", path}});
    AnswerDone("unlink", std::move(done), [this, path] { return files_.Unlink(path); });
}

// The path rules and failure texts come from WeChatFiles. A failure scripted for mkdir skips that
// step, and the disk stays as it was.
void WeChatHost::MakeDir(const std::string& path, bool recursive, engine::HostDone done) {
    Record("mkdir", {{"dirPath", path}, {"recursive", recursive}});
    AnswerDone("mkdir", std::move(done), [this, path, recursive] { return files_.MakeDir(path, recursive); });
}

void WeChatHost::CleanAllFileCache(engine::HostDone done) {
    Record("cleanAllFileCache", WxJson::object());
    AnswerDone("cleanAllFileCache", std::move(done), [this] { return files_.CleanCache(); });
}

// ---- audio ----

engine::HostAudioId WeChatHost::CreateInnerAudioContext() {
    // Taken before Record so that the log entry can name it. The id is not given out again until
    // Reset.
    const auto id = nextId_++;
    Record("createInnerAudioContext", {{"id", id}});
    audios_[id] = Audio{};
    return id;
}

// As in the other audio setters, an unknown or destroyed id is logged and otherwise ignored.
void WeChatHost::AudioSetSource(engine::HostAudioId id, const std::string& src) {
    Record("audio.src", {{"id", id}, {"src", src}});
    if (auto it = audios_.find(id); it != audios_.end()) it->second.src = src;
}

void WeChatHost::AudioSetVolume(engine::HostAudioId id, double volume) {
    Record("audio.volume", {{"id", id}, {"volume", volume}});
    // The log keeps the raw number while the context gets the clamped one: for 1.5, 1.5 is logged
    // and 1.0 stored.
    if (auto it = audios_.find(id); it != audios_.end()) it->second.volume = std::clamp(volume, 0.0, 1.0);
}

void WeChatHost::AudioSetLoop(engine::HostAudioId id, bool loop) {
    Record("audio.loop", {{"id", id}, {"loop", loop}});
    if (auto it = audios_.find(id); it != audios_.end()) it->second.loop = loop;
}

void WeChatHost::AudioPlay(engine::HostAudioId id) {
    Record("audio.play", {{"id", id}});
    auto it = audios_.find(id);
    if (it == audios_.end()) return;
    const std::string kind = "audio:" + std::to_string(id);
    // Decided at the call. A source set between this call and its events comes too late, and the
    // listeners get error.
    const bool playable = !it->second.src.empty();
    // A delay in the scenario's value for audio postpones the events by that many frames; without
    // such an object they come in the next frame.
    Later(ValueOf("audio").is_object() ? ValueOf("audio").value("delay", 0) : 0, [this, kind, playable] {
        if (!playable) {
            Emit(kind, {{"event", "error"}});
            return;
        }
        // Both events go out in the same frame, canplay first.
        Emit(kind, {{"event", "canplay"}});
        Emit(kind, {{"event", "play"}});
    });
}

void WeChatHost::AudioPause(engine::HostAudioId id) {
    Record("audio.pause", {{"id", id}});
    // The id is tested now and the event sent in the next frame. If the context is destroyed in
    // between, Emit finds no listener for it.
    if (audios_.contains(id)) Later(0, [this, id] { Emit("audio:" + std::to_string(id), {{"event", "pause"}}); });
}

void WeChatHost::AudioStop(engine::HostAudioId id) {
    Record("audio.stop", {{"id", id}});
    if (audios_.contains(id)) Later(0, [this, id] { Emit("audio:" + std::to_string(id), {{"event", "stop"}}); });
}

// The position is logged but not stored, and no event follows.
void WeChatHost::AudioSeek(engine::HostAudioId id, double seconds) { Record("audio.seek", {{"id", id}, {"position", seconds}}); }

void WeChatHost::AudioDestroy(engine::HostAudioId id) {
    Record("audio.destroy", {{"id", id}});
    audios_.erase(id);
    const std::string kind = "audio:" + std::to_string(id);
    // The context's listeners go with it, so no Off is needed for them. Events already queued for
    // the id still run but reach nobody.
    std::erase_if(listeners_, [&kind](const Listener& l) { return l.kind == kind; });
}

engine::HostListenerId WeChatHost::OnAudioEvent(engine::HostAudioId id, std::function<void(engine::HostAudioEvent)> listener) {
    Record("audio.on", {{"id", id}});
    return AddListener("audio:" + std::to_string(id), [l = std::move(listener)](const WxJson& j) {
        // Turns the event name back into the enum; a missing or unknown name arrives as Error.
        if (l) l(AudioEventOf(j.value("event", std::string())));
    });
}

// ---- device ----

void WeChatHost::SetClipboardData(const std::string& data, engine::HostDone done) {
    Record("setClipboardData", {{"data", data}});
    AnswerDone("setClipboardData", std::move(done), [this, data] {
        clipboard_ = data;
        return std::string();
    });
}

void WeChatHost::GetClipboardData(engine::HostBack<std::string> back) {
    Record("getClipboardData", WxJson::object());
    Answer("getClipboardData", [this] { return Ok("getClipboardData"); },
           [this, back = std::move(back)](const engine::HostResult& r) {
               // Read on delivery and not at the call: after SetClipboardData and GetClipboardData
               // in one frame with equal delays, the game gets the new text.
               if (back) back(r, r.ok ? clipboard_ : std::string());
           });
}

void WeChatHost::GetBatteryInfo(engine::HostBack<engine::HostBatteryInfo> back) {
    Record("getBatteryInfo", WxJson::object());
    const WxJson& v = ValueOf("getBatteryInfo");
    // Filled from the scenario at the call. Missing fields keep the struct's defaults, and a level
    // of 150 becomes 100.
    engine::HostBatteryInfo info;
    if (v.is_object()) {
        info.level = std::clamp(v.value("level", info.level), 0, 100);
        info.isCharging = v.value("isCharging", info.isCharging);
    }
    Answer("getBatteryInfo", [this] { return Ok("getBatteryInfo"); },
           [back = std::move(back), info](const engine::HostResult& r) {
               if (back) back(r, r.ok ? info : engine::HostBatteryInfo{});
           });
}

void WeChatHost::SetScreenBrightness(double value, engine::HostDone done) {
    Record("setScreenBrightness", {{"value", value}});
    AnswerDone("setScreenBrightness", std::move(done), [this, value] {
        // Written as a negated range so that NaN, which fails the comparisons, is refused as well.
        if (!(value >= 0 && value <= 1)) return std::string("invalid value");
        brightness_ = value;
        return std::string();
    });
}

void WeChatHost::GetScreenBrightness(engine::HostBack<double> back) {
    Record("getScreenBrightness", WxJson::object());
    Answer("getScreenBrightness", [this] { return Ok("getScreenBrightness"); },
           [this, back = std::move(back)](const engine::HostResult& r) {
               // The value is passed on even with a failed result, so callers should look at r
               // first.
               if (back) back(r, brightness_);
           });
}

void WeChatHost::SetKeepScreenOn(bool keepScreenOn, engine::HostDone done) {
    Record("setKeepScreenOn", {{"keepScreenOn", keepScreenOn}});
    AnswerDone("setKeepScreenOn", std::move(done));
}

void WeChatHost::GetNetworkType(engine::HostBack<engine::HostNetworkStatus> back) {
    Record("getNetworkType", WxJson::object());
    Answer("getNetworkType", [this] { return Ok("getNetworkType"); },
           [this, back = std::move(back)](const engine::HostResult& r) {
               // As with the brightness, a failed result carries the current status too.
               if (back) back(r, network_);
           });
}

// Called for each scripted network event, even if the state did not change. Registering gives no
// first call, so the present state has to be asked for with GetNetworkType.
engine::HostListenerId WeChatHost::OnNetworkStatusChange(std::function<void(const engine::HostNetworkStatus&)> listener) {
    Record("onNetworkStatusChange", WxJson::object());
    return AddListener("network", [l = std::move(listener)](const WxJson& j) {
        if (l) l({j.value("isConnected", true), j.value("networkType", std::string("wifi"))});
    });
}

// ---- interface ----

void WeChatHost::ShowToast(const engine::HostToastOptions& o, engine::HostDone done) {
    Record("showToast", {{"title", o.title}, {"icon", o.icon}, {"duration", o.durationMs}, {"mask", o.mask}});
    AnswerDone("showToast", std::move(done));
}

void WeChatHost::HideToast(engine::HostDone done) {
    Record("hideToast", WxJson::object());
    AnswerDone("hideToast", std::move(done));
}

void WeChatHost::ShowModal(const engine::HostModalOptions& o, engine::HostBack<engine::HostModalResult> back) {
    Record("showModal", {{"title", o.title}, {"content", o.content}, {"showCancel", o.showCancel},
                         {"cancelText", o.cancelText}, {"confirmText", o.confirmText}});
    // The user's choice: the scenario's "confirm" (default: confirm); without a cancel button only confirm.
    const WxJson& v = ValueOf("showModal");
    // Settled at the call. With confirm false in the scenario's value, the dialog is cancelled if
    // showCancel is true and confirmed if it is not. A successful result has exactly one of its
    // two flags set.
    const bool confirm = !o.showCancel || !v.is_object() || v.value("confirm", true);
    Answer("showModal", [this] { return Ok("showModal"); },
           [back = std::move(back), confirm](const engine::HostResult& r) {
               if (back) back(r, r.ok ? engine::HostModalResult{confirm, !confirm} : engine::HostModalResult{});
           });
}

// The phase is part of the listener kind, so a listener hears one phase, and a game that wants all
// four registers four times. Touch lists missing from the event arrive empty.
engine::HostListenerId WeChatHost::OnTouch(engine::HostTouchPhase phase,
                                           std::function<void(const engine::HostTouchEvent&)> listener) {
    Record("onTouch", {{"phase", PhaseName(phase)}});
    return AddListener(std::string("touch:") + PhaseName(phase), [l = std::move(listener)](const WxJson& j) {
        engine::HostTouchEvent e;
        e.touches = TouchesOf(j.value("touches", WxJson::array()));
        e.changedTouches = TouchesOf(j.value("changedTouches", WxJson::array()));
        e.timeStamp = j.value("timeStamp", 0.0);
        if (l) l(e);
    });
}

}  // namespace vorn::hosts
