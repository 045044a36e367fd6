/*
 * Carries engine requests to the JavaScript side as JSON text and turns the replies back into
 * engine structs. Asynchronous requests go through Call, which files a callback in calls_ under a
 * fresh id; subscriptions go through Listen, which files one in listeners_ from the same counter.
 * Frame drains the host, which comes back through vorn_wx_answer into Deliver, where the id
 * selects the callback to run. Sync skips that route and returns its value at once. Frame, Call,
 * Listen and Sync run Configure first, so the settings and application facts must be ready before
 * the first of them.
 */
#include "hosts/web/wasm/WebHost.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

#include "engine/app/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/io/wasm/HostCalls.h"
#include "engine/log/Debug.h"

namespace vorn::hosts {
namespace {

using Json = WebHost::Json;

// Builds the engine result from the answer's fields, inventing a message in the host's "api:ok"
// style when there is none. A failed "login" answered with {} gives errMsg "login:fail" and
// errCode -1.
engine::HostResult ResultOf(bool ok, const Json& res, const char* api) {
    engine::HostResult r;
    r.ok = ok;
    r.errMsg = res.is_object() ? res.value("errMsg", std::string(api) + (ok ? ":ok" : ":fail")) : std::string(api) + ":fail";
    // Success is 0 whatever the answer carries. On failure only an integer errCode is taken: 5
    // stays 5, while the string "5" becomes -1.
    r.errCode = ok ? 0 : (res.is_object() && res.contains("errCode") && res["errCode"].is_number_integer() ? res["errCode"].get<int>() : -1);
    return r;
}

// Lenient field reader: a missing key or a non-object gives an empty string instead of an
// exception.
std::string Text(const Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const Json& v = j[key];
    // dump() on a string would add quotes, so strings are taken raw. Other types become their JSON
    // text: 12 gives "12" and null gives "null".
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// Shared by the outgoing share calls and by Provide, so both send content in the same shape.
Json ShareJson(const engine::HostShareContent& c) {
    Json j = {{"title", c.title}, {"imageUrl", c.imageUrl}, {"imageUrlId", c.imageUrlId}, {"query", c.query}};
    // From here on a field is sent only when it is set, so the host sees an absent key and not an
    // empty string or false.
    if (!c.path.empty()) j["path"] = c.path;
    if (!c.imagePreviewUrl.empty()) j["imagePreviewUrl"] = c.imagePreviewUrl;
    if (!c.imagePreviewUrlId.empty()) j["imagePreviewUrlId"] = c.imagePreviewUrlId;
    if (c.toCurrentGroup) j["toCurrentGroup"] = true;
    if (c.disableForward) j["disableForward"] = true;
    return j;
}

// Reads both the launch options and the payload of onShow. A non-object, such as the null of a
// failed Sync, leaves the struct at its own defaults; the 1001 below applies only to an object
// without a scene.
engine::HostLaunchOptions LaunchOf(const Json& j) {
    engine::HostLaunchOptions o;
    if (!j.is_object()) return o;
    o.scene = j.value("scene", 1001);
    // Query values are flattened to strings: {"a": 1, "b": "x"} becomes a="1" and b="x".
    if (j.contains("query") && j["query"].is_object())
        for (const auto& [k, v] : j["query"].items()) o.query[k] = v.is_string() ? v.get<std::string>() : v.dump();
    o.shareTicket = Text(j, "shareTicket");
    if (j.contains("referrerInfo") && j["referrerInfo"].is_object()) {
        o.referrerAppId = Text(j["referrerInfo"], "appId");
        // Kept as JSON text whatever its type, so here even a plain string keeps its quotes,
        // unlike the fields read with Text.
        if (j["referrerInfo"].contains("extraData")) o.referrerExtraData = j["referrerInfo"]["extraData"].dump();
    }
    return o;
}

engine::HostTouchEvent TouchOf(const Json& j) {
    engine::HostTouchEvent e;
    // Serves both touch lists. A list that is not an array adds nothing, and entries that are not
    // objects are skipped, so a list may come out shorter than the host sent it.
    auto read = [](const Json& list, std::vector<engine::HostTouch>& out) {
        if (!list.is_array()) return;
        for (const auto& t : list)
            if (t.is_object()) out.push_back({t.value("identifier", 0), t.value("clientX", 0.0), t.value("clientY", 0.0)});
    };
    if (j.is_object()) {
        if (j.contains("touches")) read(j["touches"], e.touches);
        if (j.contains("changedTouches")) read(j["changedTouches"], e.changedTouches);
        e.timeStamp = j.value("timeStamp", 0.0);
    }
    return e;
}

engine::HostNetworkStatus NetworkOf(const Json& j) {
    engine::HostNetworkStatus n;
    if (!j.is_object()) return n;
    n.isConnected = j.value("isConnected", true);
    // The fallback type follows the flag read just above, so the order matters: {"isConnected":
    // false} gives "none", and an object with neither field gives connected and "wifi".
    n.networkType = j.value("networkType", std::string(n.isConnected ? "wifi" : "none"));
    return n;
}

}  // namespace

// Static and without Configure: it needs neither the instance nor the settings, only the two
// paths.
void WebHost::MountFiles(const std::string& dataDir, const std::string& packageFile) {
    vorn_host_mount_files(dataDir.c_str(), packageFile.c_str());
}

WebHost& WebHost::Get() {
    // Created on first use and never deleted, so no destructor runs at exit and a late answer from
    // the host still finds the object.
    static WebHost* host = new WebHost;
    return *host;
}

void WebHost::Configure() {
    if (configured_) return;
    // Set before the work, so the settings are sent once per run. Changes made to them after the
    // first call or frame do not reach the host.
    configured_ = true;
    const auto& settings = engine::Settings::Current();
    const auto& facts = engine::Application::facts();
    Json c;
    c["dataDir"] = facts.persistentDataPath;
    c["scenarioFile"] = settings.GetString("minigame.host_scenario");
    c["caFile"] = settings.GetString("net.http.ca_file");
    c["resolve"] = settings.GetStringArray("net.http.resolve");
    c["platformUrl"] = settings.GetString("minigame.platform_url");
    c["appId"] = settings.GetString("minigame.app_id");
    // In seconds; 10 applies when the setting is absent.
    c["platformTimeoutS"] = settings.GetInt("minigame.platform_timeout_s", 10);
    c["facts"] = {{"deviceModel", facts.deviceModel}, {"operatingSystem", facts.operatingSystem},
                  {"screenWidth", engine::Screen::width()}, {"screenHeight", engine::Screen::height()}};
    // The string from dump() lives until the end of this statement, so the pointer is valid only
    // during the call.
    vorn_host_configure(c.dump().c_str());
}

// Configures even when no request has been made yet, then lets the host hand over its queue;
// callbacks therefore run inside this call.
void WebHost::Frame() {
    Configure();
    vorn_host_wx_drain();
}

// An id is in at most one of the two maps because Call and Listen draw from one counter. An id
// found in neither is ignored, for instance an event that was still queued when Off removed its
// listener.
void WebHost::Deliver(int id, bool ok, const std::string& json) {
    // With exceptions turned off, bad JSON yields a discarded value, which is replaced by {} so
    // that callbacks get something they can query. The ok flag is left as the host gave it.
    Json res = Json::parse(json, nullptr, false);
    if (res.is_discarded()) res = Json::object();
    if (auto it = calls_.find(id); it != calls_.end()) {
        // Moved out and erased before it runs: the callback fires once, and it may start another
        // Call, whose insertion could rehash the map and invalidate the iterator.
        auto back = std::move(it->second);
        calls_.erase(it);
        back(ok, res);
        return;
    }
    // Unlike a call, a listener stays registered after it runs, and the ok flag plays no part for
    // events.
    if (auto it = listeners_.find(id); it != listeners_.end()) {
        auto fn = it->second;  // a listener may remove itself
        fn(res);
    }
}

// The pointer `api` is kept in the stored lambda until the answer arrives, perhaps frames later,
// so it must be a string literal or something that lives as long.
void WebHost::Call(const char* api, Json args, std::function<void(const engine::HostResult&, const Json&)> back) {
    Configure();
    const int id = nextId_++;
    // Filed before the host is called, so the entry exists by the time any answer can arrive.
    calls_[id] = [api, back = std::move(back)](bool ok, const Json& res) {
        if (back) back(ResultOf(ok, res, api), res);
    };
    vorn_host_wx_call(id, api, args.dump().c_str());
}

// For operations whose answer matters only as success or failure; the other fields are dropped. An
// empty `done` is allowed, since it is tested when the answer comes.
void WebHost::CallDone(const char* api, Json args, engine::HostDone done) {
    Call(api, std::move(args), [done = std::move(done)](const engine::HostResult& r, const Json&) {
        if (done) done(r);
    });
}

// Expects a reply of the form {"ok": true, "value": ...} or {"ok": false, "errMsg": "..."}. A null
// return can mean failure or success without a value; pass `result` to tell them apart, as
// SetStorageSync does.
Json WebHost::Sync(const char* api, const Json& args, engine::HostResult* result) {
    Configure();
    char* text = vorn_host_wx_sync(api, args.dump().c_str());
    // A null reply is parsed as empty text, which is discarded and so counts as a failure.
    Json out = Json::parse(text ? text : "", nullptr, false);
    // The reply buffer belongs to this side. Parsing has copied what it needs, and free accepts
    // null.
    std::free(text);
    const bool ok = out.is_object() && out.value("ok", false);
    // On failure the code is -1 whatever the reply holds; only the message comes from the host.
    if (result) *result = {ok, ok ? std::string(api) + ":ok" : Text(out, "errMsg"), ok ? 0 : -1};
    return ok && out.contains("value") ? out["value"] : Json();
}

// Takes a std::string, not a literal as Call does, because OnAudioEvent builds its name at run
// time; the name is needed only during this call.
engine::HostListenerId WebHost::Listen(const std::string& api, std::function<void(const Json&)> fn) {
    Configure();
    const int id = nextId_++;
    // Filed before the host learns of the id, for the same reason as in Call. The entry stays
    // until Off.
    listeners_[id] = std::move(fn);
    vorn_host_wx_listen(id, api.c_str());
    return id;
}

// The host is told only if an entry was really removed, so a repeated or unknown id does nothing.
// Pending calls are untouched, since only listeners_ is searched.
void WebHost::Off(engine::HostListenerId id) {
    if (listeners_.erase(static_cast<int>(id))) vorn_host_wx_off(static_cast<int>(id));
}

// ---- system, launch and show ----

void WebHost::InitSDK(std::function<void(int code)> back) {
    // The host's runtime is up once the module runs: nothing to wait for but the next frame.
    Call("getSystemInfo", Json::object(), [back = std::move(back)](const engine::HostResult& r, const Json&) {
        // Reduces the result to one number; a failure without an integer errCode arrives as -1.
        if (back) back(r.ok ? 0 : r.errCode);
    });
}

namespace {
// Shared by the synchronous and asynchronous queries. A non-object gives the struct's defaults.
engine::HostSystemInfo SystemOf(const Json& s) {
    engine::HostSystemInfo i;
    if (!s.is_object()) return i;
    i.brand = Text(s, "brand");
    i.model = Text(s, "model");
    i.platform = Text(s, "platform");
    i.system = Text(s, "system");
    i.version = Text(s, "version");
    i.SDKVersion = Text(s, "SDKVersion");
    i.language = Text(s, "language");
    i.screenWidth = s.value("screenWidth", 0);
    i.screenHeight = s.value("screenHeight", 0);
    // The window falls back to the screen size, so the screen fields must be read first:
    // screenWidth 375 with no windowWidth gives 375 for both.
    i.windowWidth = s.value("windowWidth", i.screenWidth);
    i.windowHeight = s.value("windowHeight", i.screenHeight);
    i.pixelRatio = s.value("pixelRatio", 1.0);
    i.benchmarkLevel = s.value("benchmarkLevel", 0);
    i.statusBarHeight = s.value("statusBarHeight", 0.0);
    if (s.contains("safeArea") && s["safeArea"].is_object()) {
        const Json& a = s["safeArea"];
        // Filled by position, so the order here must match the members of HostSafeArea.
        i.safeArea = engine::HostSafeArea{a.value("left", 0.0),   a.value("right", 0.0), a.value("top", 0.0),
                                          a.value("bottom", 0.0), a.value("width", 0.0), a.value("height", 0.0)};
    }
    return i;
}
}  // namespace

engine::HostSystemInfo WebHost::GetSystemInfoSync() { return SystemOf(Sync("getSystemInfoSync", Json::array())); }

void WebHost::GetSystemInfo(engine::HostBack<engine::HostSystemInfo> back) {
    Call("getSystemInfo", Json::object(), [back = std::move(back)](const engine::HostResult& r, const Json& res) {
        // A failed answer is not parsed; the caller gets default info and has to look at the
        // result.
        if (back) back(r, r.ok ? SystemOf(res) : engine::HostSystemInfo{});
    });
}

engine::HostLaunchOptions WebHost::GetLaunchOptionsSync() { return LaunchOf(Sync("getLaunchOptionsSync", Json::array())); }

// The payload has the same shape as the launch options, so LaunchOf serves both. An empty listener
// still registers and still returns an id for Off.
engine::HostListenerId WebHost::OnShow(std::function<void(const engine::HostLaunchOptions&)> listener) {
    return Listen("onShow", [listener = std::move(listener)](const Json& j) {
        if (listener) listener(LaunchOf(j));
    });
}

engine::HostListenerId WebHost::OnHide(std::function<void()> listener) {
    return Listen("onHide", [listener = std::move(listener)](const Json&) {
        if (listener) listener();
    });
}

// ---- storage ----

void WebHost::SetStorage(const std::string& key, const std::string& data, engine::HostDone done) {
    CallDone("setStorage", {{"key", key}, {"data", data}}, std::move(done));
}

void WebHost::GetStorage(const std::string& key, engine::HostBack<std::string> back) {
    Call("getStorage", {{"key", key}}, [back = std::move(back)](const engine::HostResult& r, const Json& res) {
        // A failure also delivers an empty string, so only the result tells it from a stored empty
        // value.
        if (back) back(r, r.ok ? Text(res, "data") : std::string());
    });
}

void WebHost::RemoveStorage(const std::string& key, engine::HostDone done) {
    CallDone("removeStorage", {{"key", key}}, std::move(done));
}

void WebHost::ClearStorage(engine::HostDone done) { CallDone("clearStorage", Json::object(), std::move(done)); }

// Both logs a failure and returns it, so a caller that ignores the return value still leaves a
// trace.
bool WebHost::SetStorageSync(const std::string& key, const std::string& data) {
    engine::HostResult r;
    Sync("setStorageSync", Json::array({key, data}), &r);
    if (!r.ok) engine::Debug::LogWarning("web host: " + r.errMsg);
    return r.ok;
}

// Costs two synchronous host calls for a key that exists and one for a key that does not. If the
// key list cannot be read, it comes back empty and the key is reported as missing.
std::optional<std::string> WebHost::GetStorageSync(const std::string& key) {
    // The host answers "" for a missing key; its key list tells the two apart.
    const auto keys = GetStorageKeysSync();
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) return std::nullopt;
    // Wraps the bare value in a one-field object so that Text can convert it: a stored number 5
    // comes back as "5".
    return Text(Json{{"v", Sync("getStorageSync", Json::array({key}))}}, "v");
}

// The outcome is dropped, so a failure is not reported.
void WebHost::RemoveStorageSync(const std::string& key) { Sync("removeStorageSync", Json::array({key})); }

// Gives an empty list when the call fails, and skips entries that are not strings.
std::vector<std::string> WebHost::GetStorageKeysSync() {
    const Json info = Sync("getStorageInfoSync", Json::array());
    std::vector<std::string> keys;
    if (info.is_object() && info.contains("keys") && info["keys"].is_array())
        for (const auto& k : info["keys"])
            if (k.is_string()) keys.push_back(k.get<std::string>());
    return keys;
}

// ---- keyboard ----

void WebHost::ShowKeyboard(const engine::HostKeyboardOptions& o, engine::HostDone done) {
    CallDone("showKeyboard",
             {{"defaultValue", o.defaultValue}, {"maxLength", o.maxLength}, {"multiple", o.multiple},
              {"confirmHold", o.confirmHold}, {"confirmType", o.confirmType}},
             std::move(done));
}

void WebHost::UpdateKeyboard(const std::string& value, engine::HostDone done) {
    CallDone("updateKeyboard", {{"value", value}}, std::move(done));
}

void WebHost::HideKeyboard(engine::HostDone done) { CallDone("hideKeyboard", Json::object(), std::move(done)); }

namespace {
// Adapts a text listener to the JSON payload; the three keyboard events share it because each is
// read from the "value" field.
std::function<void(const Json&)> ValueListener(std::function<void(const std::string&)> listener) {
    return [listener = std::move(listener)](const Json& j) {
        if (listener) listener(Text(j, "value"));
    };
}
}  // namespace

engine::HostListenerId WebHost::OnKeyboardInput(std::function<void(const std::string&)> listener) {
    return Listen("onKeyboardInput", ValueListener(std::move(listener)));
}
engine::HostListenerId WebHost::OnKeyboardConfirm(std::function<void(const std::string&)> listener) {
    return Listen("onKeyboardConfirm", ValueListener(std::move(listener)));
}
engine::HostListenerId WebHost::OnKeyboardComplete(std::function<void(const std::string&)> listener) {
    return Listen("onKeyboardComplete", ValueListener(std::move(listener)));
}

// ---- share ----

void WebHost::ShowShareMenu(const engine::HostShareMenuOptions& o, engine::HostDone done) {
    CallDone("showShareMenu", {{"withShareTicket", o.withShareTicket}, {"menus", o.menus}}, std::move(done));
}

void WebHost::HideShareMenu(engine::HostDone done) { CallDone("hideShareMenu", Json::object(), std::move(done)); }

void WebHost::ShareAppMessage(const engine::HostShareContent& content) {
    // The explicit array holds the content as the single positional argument. The result is
    // ignored, as this operation has no callback.
    Sync("shareAppMessage", Json::array({ShareJson(content)}));
}

void WebHost::ShareMessageToFriend(const std::string& openId, const engine::HostShareContent& content,
                                   engine::HostDone done) {
    // Starts from the common content and adds the recipient, so new share fields need adding only
    // in ShareJson.
    Json args = ShareJson(content);
    args["openId"] = openId;
    CallDone("shareMessageToFriend", std::move(args), std::move(done));
}

engine::HostListenerId WebHost::Provide(const char* api, engine::HostShareProvider provider) {
    // The host waits for the content on a promise; `give` settles it (once).
    return Listen(api, [provider = std::move(provider)](const Json& j) {
        if (!provider) return;
        // Names the promise this event is waiting on; it is sent back with the content so that the
        // host can match the two.
        const int give = j.value("giveId", 0);
        // Shared and not a plain bool, because std::function may be copied: all copies of the
        // callback must see the same flag. It also outlives this event, so the provider may answer
        // later.
        auto given = std::make_shared<bool>(false);
        provider([give, given](const engine::HostShareContent& content) {
            if (*given) return;
            *given = true;
            // Calls the bridge directly because the lambda holds no WebHost pointer, and therefore
            // frees the reply itself. With giveId 7 the arguments are [7, {content}].
            free(vorn_host_wx_sync("__give", Json::array({give, ShareJson(content)}).dump().c_str()));
        });
    });
}

// This and the three methods after it differ only in the event name; Provide does the work.
engine::HostListenerId WebHost::OnShareAppMessage(engine::HostShareProvider provider) {
    return Provide("onShareAppMessage", std::move(provider));
}
engine::HostListenerId WebHost::OnShareTimeline(engine::HostShareProvider provider) {
    return Provide("onShareTimeline", std::move(provider));
}
engine::HostListenerId WebHost::OnAddToFavorites(engine::HostShareProvider provider) {
    return Provide("onAddToFavorites", std::move(provider));
}
engine::HostListenerId WebHost::OnCopyUrl(engine::HostShareProvider provider) {
    return Provide("onCopyUrl", std::move(provider));
}

// ---- account and payment ----

void WebHost::Login(const engine::HostLoginOptions& options, engine::HostBack<engine::HostLoginResult> back) {
    // The host keeps the time-out (and answers once), as the real host does.
    Json args = Json::object();
    // Zero or a negative value sends no timeout at all, which leaves the limit to the host.
    if (options.timeoutMs > 0) args["timeout"] = options.timeoutMs;
    Call("login", std::move(args), [back = std::move(back)](const engine::HostResult& r, const Json& res) {
        if (back) back(r, engine::HostLoginResult{r.ok ? Text(res, "code") : std::string()});
    });
}

void WebHost::CheckSession(engine::HostDone done) { CallDone("checkSession", Json::object(), std::move(done)); }

void WebHost::RequestMidasPayment(const engine::HostPaymentOptions& o, engine::HostDone done) {
    CallDone("requestMidasPayment",
             {{"mode", o.mode}, {"env", o.env}, {"offerId", o.offerId}, {"currencyType", o.currencyType},
              {"platform", o.platform}, {"buyQuantity", o.buyQuantity}, {"zoneId", o.zoneId}, {"outTradeNo", o.outTradeNo}},
             std::move(done));
}

void WebHost::OpenCustomerServiceConversation(const engine::HostCustomerServiceOptions& o, engine::HostDone done) {
    CallDone("openCustomerServiceConversation",
             {{"sessionFrom", o.sessionFrom}, {"showMessageCard", o.showMessageCard}, {"sendMessageTitle", o.sendMessageTitle},
              {"sendMessagePath", o.sendMessagePath}, {"sendMessageImg", o.sendMessageImg}},
             std::move(done));
}

void WebHost::RequestSubscribeMessage(const std::vector<std::string>& tmplIds,
                                      engine::HostBack<std::map<std::string, std::string>> back) {
    // The ids are copied into the callback because the answer arrives in a later frame, when the
    // caller's vector may be gone.
    Call("requestSubscribeMessage", {{"tmplIds", tmplIds}},
         [back = std::move(back), tmplIds](const engine::HostResult& r, const Json& res) {
             // On success each requested id gets an entry: for ids a and b, the answer {"a":
             // "accept"} gives a="accept" and b="". On failure the map is empty.
             std::map<std::string, std::string> answers;
             if (r.ok)
                 for (const auto& id : tmplIds) answers[id] = Text(res, id.c_str());
             if (back) back(r, answers);
         });
}

void WebHost::NavigateToMiniProgram(const engine::HostNavigateOptions& o, engine::HostDone done) {
    Json args = {{"appId", o.appId}, {"path", o.path}, {"envVersion", o.envVersion}};
    // extraData has to be JSON text. It is parsed so that {"a":1} travels as an object and not as
    // a quoted string.
    if (!o.extraData.empty()) args["extraData"] = Json::parse(o.extraData, nullptr, false);
    CallDone("navigateToMiniProgram", std::move(args), std::move(done));
}

void WebHost::ExitMiniProgram(engine::HostDone done) { CallDone("exitMiniProgram", Json::object(), std::move(done)); }

// ---- file system ----

std::string WebHost::UserDataPath() {
    const Json env = Sync("__env", Json::array());
    return env.is_object() ? Text(env, "USER_DATA_PATH") : std::string();
}

void WebHost::ReadFile(const std::string& path, engine::HostBack<std::string> back) {
    // The encoding asks for text, which is the form that Text hands on unchanged.
    Call("fs.readFile", {{"filePath", path}, {"encoding", "utf8"}},
         [back = std::move(back)](const engine::HostResult& r, const Json& res) {
             if (back) back(r, r.ok ? Text(res, "data") : std::string());
         });
}

void WebHost::WriteFile(const std::string& path, const std::string& data, engine::HostDone done) {
    CallDone("fs.writeFile", {{"filePath", path}, {"data", data}, {"encoding", "utf8"}}, std::move(done));
}

void WebHost::AccessFile(const std::string& path, engine::HostDone done) {
    // The argument name differs between the file operations: "path" here, "filePath" for read,
    // write and unlink, "dirPath" for mkdir.
    CallDone("fs.access", {{"path", path}}, std::move(done));
}

void WebHost::UnlinkFile(const std::string& path, engine::HostDone done) {
    CallDone("fs.unlink", {{"filePath", path}}, std::move(done));
}

void WebHost::MakeDir(const std::string& path, bool recursive, engine::HostDone done) {
    CallDone("fs.mkdir", {{"dirPath", path}, {"recursive", recursive}}, std::move(done));
}

void WebHost::CleanAllFileCache(engine::HostDone done) {
    CallDone("cleanAllFileCache", Json::object(), std::move(done));
}

// ---- audio ----

engine::HostAudioId WebHost::CreateInnerAudioContext() {
    const Json id = Sync("audio.create", Json::array());
    // A failed call yields null, which is no integer, so 0 means that no context was created.
    return id.is_number_integer() ? id.get<engine::HostAudioId>() : 0;
}

// Source, volume and loop share one host operation that takes the id, a property name and a value,
// such as [3, "loop", true]. These setters and the playback controls drop the outcome, so a
// failure is silent.
void WebHost::AudioSetSource(engine::HostAudioId id, const std::string& src) {
    Sync("audio.set", Json::array({id, "src", src}));
}
void WebHost::AudioSetVolume(engine::HostAudioId id, double volume) { Sync("audio.set", Json::array({id, "volume", volume})); }
void WebHost::AudioSetLoop(engine::HostAudioId id, bool loop) { Sync("audio.set", Json::array({id, "loop", loop})); }
void WebHost::AudioPlay(engine::HostAudioId id) { Sync("audio.play", Json::array({id})); }
void WebHost::AudioPause(engine::HostAudioId id) { Sync("audio.pause", Json::array({id})); }
void WebHost::AudioStop(engine::HostAudioId id) { Sync("audio.stop", Json::array({id})); }
void WebHost::AudioSeek(engine::HostAudioId id, double seconds) { Sync("audio.seek", Json::array({id, seconds})); }
// Does not touch listeners_: a listener added with OnAudioEvent for this id stays registered until
// its own id is passed to Off.
void WebHost::AudioDestroy(engine::HostAudioId id) { Sync("audio.destroy", Json::array({id})); }

engine::HostListenerId WebHost::OnAudioEvent(engine::HostAudioId id, std::function<void(engine::HostAudioEvent)> listener) {
    // The context id is part of the event name, so context 3 is listened to as "audio.on:3". One
    // registration covers all the event kinds mapped below.
    return Listen("audio.on:" + std::to_string(id), [listener = std::move(listener)](const Json& j) {
        if (!listener) return;
        // Static, so the table is built on the first event and then shared by the listeners of all
        // contexts.
        static const std::map<std::string, engine::HostAudioEvent> kEvents = {
            {"Canplay", engine::HostAudioEvent::CanPlay}, {"Play", engine::HostAudioEvent::Play},
            {"Pause", engine::HostAudioEvent::Pause},     {"Stop", engine::HostAudioEvent::Stop},
            {"Ended", engine::HostAudioEvent::Ended},     {"Error", engine::HostAudioEvent::Error}};
        const auto it = kEvents.find(Text(j, "event"));
        // An event name outside the table is dropped without calling the listener.
        if (it != kEvents.end()) listener(it->second);
    });
}

// ---- device ----

void WebHost::SetClipboardData(const std::string& data, engine::HostDone done) {
    CallDone("setClipboardData", {{"data", data}}, std::move(done));
}

void WebHost::GetClipboardData(engine::HostBack<std::string> back) {
    Call("getClipboardData", Json::object(), [back = std::move(back)](const engine::HostResult& r, const Json& res) {
        if (back) back(r, r.ok ? Text(res, "data") : std::string());
    });
}

void WebHost::GetBatteryInfo(engine::HostBack<engine::HostBatteryInfo> back) {
    Call("getBatteryInfo", Json::object(), [back = std::move(back)](const engine::HostResult& r, const Json& res) {
        engine::HostBatteryInfo b;
        if (r.ok && res.is_object()) {
            // 100 stands in only when a successful answer lacks the level; after a failure the
            // struct keeps its own defaults.
            b.level = res.value("level", 100);
            b.isCharging = res.value("isCharging", false);
        }
        if (back) back(r, b);
    });
}

void WebHost::SetScreenBrightness(double value, engine::HostDone done) {
    CallDone("setScreenBrightness", {{"value", value}}, std::move(done));
}

void WebHost::GetScreenBrightness(engine::HostBack<double> back) {
    Call("getScreenBrightness", Json::object(), [back = std::move(back)](const engine::HostResult& r, const Json& res) {
        // 0.0 is also what a failure delivers, so check the result before taking it as a real
        // brightness.
        if (back) back(r, r.ok && res.is_object() ? res.value("value", 0.0) : 0.0);
    });
}

void WebHost::SetKeepScreenOn(bool keepScreenOn, engine::HostDone done) {
    CallDone("setKeepScreenOn", {{"keepScreenOn", keepScreenOn}}, std::move(done));
}

void WebHost::GetNetworkType(engine::HostBack<engine::HostNetworkStatus> back) {
    Call("getNetworkType", Json::object(), [back = std::move(back)](const engine::HostResult& r, const Json& res) {
        // The status is filled in whether or not the call succeeded, so the result has to be
        // checked first.
        if (back) back(r, NetworkOf(res));
    });
}

engine::HostListenerId WebHost::OnNetworkStatusChange(std::function<void(const engine::HostNetworkStatus&)> listener) {
    return Listen("onNetworkStatusChange", [listener = std::move(listener)](const Json& j) {
        if (listener) listener(NetworkOf(j));
    });
}

// ---- interface ----

void WebHost::ShowToast(const engine::HostToastOptions& o, engine::HostDone done) {
    // The engine's durationMs goes out under the host's name "duration", with the value unchanged.
    CallDone("showToast", {{"title", o.title}, {"icon", o.icon}, {"duration", o.durationMs}, {"mask", o.mask}},
             std::move(done));
}

void WebHost::HideToast(engine::HostDone done) { CallDone("hideToast", Json::object(), std::move(done)); }

void WebHost::ShowModal(const engine::HostModalOptions& o, engine::HostBack<engine::HostModalResult> back) {
    Call("showModal",
         {{"title", o.title}, {"content", o.content}, {"showCancel", o.showCancel}, {"cancelText", o.cancelText},
          {"confirmText", o.confirmText}},
         [back = std::move(back)](const engine::HostResult& r, const Json& res) {
             engine::HostModalResult m;
             if (r.ok && res.is_object()) {
                 m.confirm = res.value("confirm", false);
                 // A missing cancel is taken as the opposite of confirm, which must therefore be
                 // read first: {"confirm": true} gives cancel false, and {} gives cancel true.
                 m.cancel = res.value("cancel", !m.confirm);
             }
             if (back) back(r, m);
         });
}

engine::HostListenerId WebHost::OnTouch(engine::HostTouchPhase phase, std::function<void(const engine::HostTouchEvent&)> listener) {
    // A phase other than Start, Move or End falls through to "onTouchCancel".
    const char* api = phase == engine::HostTouchPhase::Start  ? "onTouchStart"
                      : phase == engine::HostTouchPhase::Move ? "onTouchMove"
                      : phase == engine::HostTouchPhase::End  ? "onTouchEnd"
                                                              : "onTouchCancel";
    return Listen(api, [listener = std::move(listener)](const Json& j) {
        if (listener) listener(TouchOf(j));
    });
}

}  // namespace vorn::hosts

// The host's answers and events, from vorn_host_wx_drain.
extern "C" EMSCRIPTEN_KEEPALIVE void vorn_wx_answer(int id, int ok, const char* json) {
    // The text is copied into a std::string for Deliver, so the host's buffer is needed only
    // during this call; `json` must not be null. Any nonzero ok counts as success.
    vorn::hosts::WebHost::Get().Deliver(id, ok != 0, json);
}
