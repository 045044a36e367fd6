/*
 * Carries out the SDK's screen, storage, keyboard, share and customer service operations on the
 * mini-game host, answering through DoCallback with 1 or -1. Shares run two ways. The game starts
 * one with shareAppMessage or shareMessageToFriend; the host starts one through a handler set by
 * InitOnShare, with the content taken from the stored ShareKind. If the game has set a share
 * callback, the host's continuation waits in that ShareKind until backShareParam brings the
 * content. In both ways a platform adapter's injected operation can take over through Inject.
 */
#include "shell/sdk/facade/wechat/WxOtherApiAdapter.h"

#include <cmath>

#include "engine/text/Str.h"
#include "shell/sdk/client/AdapterRegistry.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/core/ZephInvoker.h"
#include "shell/sdk/facade/wechat/WxHost.h"
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

namespace ZephSDK {

enum class ShareContent { AppMessage, Timeline, Favorites, Friend };

// State of one share that the host starts. The host handler keeps a pointer to it, so the object
// must stay in place once registered.
struct WxOtherApiAdapter::ShareKind {
    std::string_view shareTo;    // "app_msg", "timeline", "favorites"
    std::string_view initApi;    // the operation that registers the host handler
    std::string_view injectApi;  // a platform adapter's replacement of that operation
    std::string_view from;       // the share query's "f"
    std::string_view event;      // the custom event when the host asks
    std::string_view logLine;
    ShareContent content;
    engine::HostListenerId (engine::MiniGameHost::*registerOn)(engine::HostShareProvider);
    bool registered = false;      // the host handler is in place (stays so)
    ZephParam source;             // the parameter the content is built from
    engine::HostShareGive pending;  // the host's continuation, waiting for "backShareParam"
};

namespace {

using engine::Str;

std::string Text(const ZephParam& p, std::string_view key) { return p.get(key).value_or(""); }

// The content of a share kind built from a parameter, with the share query of that kind.
engine::HostShareContent BuildContent(const ZephParam& p, ShareContent kind, std::string_view from,
                                      std::string_view button) {
    engine::HostShareContent c;
    c.title = Text(p, "title");
    c.imageUrl = Text(p, "imageUrl");
    if (kind != ShareContent::Favorites) c.imageUrlId = Text(p, "imageUrlId");
    c.query = ZephWxCommon::Instance().GetShareQuery(&p, from, button);
    switch (kind) {
        case ShareContent::AppMessage:
            c.path = Text(p, "path");
            c.toCurrentGroup = p.get<bool>("toCurrentGroup", false);
            break;
        case ShareContent::Timeline:
            c.imagePreviewUrl = Text(p, "imagePreviewUrl");
            c.imagePreviewUrlId = Text(p, "imagePreviewUrlId");
            c.path = Text(p, "path");
            break;
        case ShareContent::Favorites:
            c.disableForward = p.get<bool>("disableForward", false);
            break;
        case ShareContent::Friend:
            break;
    }
    return c;
}

// The log form of a content: the same fields per kind as BuildContent fills, with flags as "true"
// or "false" text. Keep the two in step when a field is added.
ZephParam ContentParam(const engine::HostShareContent& c, ShareContent kind) {
    ZephParam p;
    p.put("title", c.title);
    p.put("imageUrl", c.imageUrl);
    if (kind != ShareContent::Favorites) p.put("imageUrlId", c.imageUrlId);
    if (kind == ShareContent::Timeline) {
        p.put("imagePreviewUrl", c.imagePreviewUrl);
        p.put("imagePreviewUrlId", c.imagePreviewUrlId);
    }
    if (kind == ShareContent::AppMessage || kind == ShareContent::Timeline) p.put("path", c.path);
    if (kind == ShareContent::AppMessage) p.put("toCurrentGroup", std::string(c.toCurrentGroup ? "true" : "false"));
    if (kind == ShareContent::Favorites) p.put("disableForward", std::string(c.disableForward ? "true" : "false"));
    p.put("query", c.query);
    return p;
}

// Scales logical pixels to physical ones and cuts toward zero: ratio 2.75 and value 47 give
// 129.25, returned as "129".
std::string Figure(double ratio, double value) { return std::to_string(static_cast<long long>(ratio * value)); }

// Text of a scale without trailing zeros: 3.0 gives "3", and 2.75 goes through "2.750000" to
// "2.75". The 1e15 bound keeps the cast within long long.
std::string Decimal(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

void Always(const std::exception& e) { ZephPCLog::LogAlways("Error: " + ZephWxCommon::ExceptionToMsg(e, {})); }

}  // namespace

WxOtherApiAdapter::WxOtherApiAdapter() = default;
// The keyboard handlers capture this, so they must leave the host before the adapter dies.
WxOtherApiAdapter::~WxOtherApiAdapter() { DropKeyboardListeners(); }

const AdapterClass& WxOtherApiAdapter::Class() {
    using A = WxOtherApiAdapter;
    static const AdapterClass c(
        "ZephSDK.WxOtherApiAdapter", &ZephPCAbsAdapter::Class(),
        {ZEPH_API(A, init), ZEPH_API(A, hasCutout), ZEPH_API(A, getCutoutSize), ZEPH_API(A, getStatusBarHeight),
         ZEPH_API(A, getWXUserInfo), ZEPH_API(A, saveToStorage), ZEPH_API(A, getFromStorage),
         ZEPH_API(A, deleteStorageAll), ZEPH_API(A, showKeyboard), ZEPH_API(A, hideKeyboard),
         ZEPH_API(A, setCallbackKeyboardState), ZEPH_API(A, setCallbackOnShareParamState), ZEPH_API(A, backShareParam),
         ZEPH_API(A, shareAppMessage), ZEPH_API(A, shareAppMessageZeph), ZEPH_API(A, shareMessageToFriend),
         ZEPH_API(A, shareMessageToFriendZeph), ZEPH_API(A, initOnShareAppMessage), ZEPH_API(A, initOnShareTimeline),
         ZEPH_API(A, initOnAddToFavorites), ZEPH_API(A, openCustomerServiceConversation)});
    return c;
}

void WxOtherApiAdapter::init(ZephParam&) {
    ZephWxCommon::Instance().UseInvoker(invoker());
    ZephPCLog::LogAlways("common wx init: " + std::string(ZephWxCommon::VERSION) + "-" +
                         std::string(ZephWxCommon::BUILD));
}

// width == right means the safe area starts at x 0, and height == bottom that it starts at y 0.
// With top 47 and bottom 844 the height is 797, so the answer is "has cutout". A missing or
// zero-sized area also answers 1.
void WxOtherApiAdapter::hasCutout(ZephParam& param) {
    const auto info = ZephWxCommon::Instance().GetWXSystemInfo();
    const ZephParam empty;
    const auto& a = info.safeArea;
    if (a && a->width != 0 && a->width == a->right && a->height != 0 && a->height == a->bottom)
        DoCallback(param, -1, std::string("no cutout"), &empty);
    else
        DoCallback(param, 1, std::string("has cutout"), &empty);
}

// Takes the first inset edge in the order top, bottom, left, right and gives the figures in
// physical pixels. On a 390 by 844 screen at ratio 3, top 47 gives direction "top", height "141"
// and screenHeight "2532".
void WxOtherApiAdapter::getCutoutSize(ZephParam& param) {
    const auto info = ZephWxCommon::Instance().GetWXSystemInfo();
    const engine::HostSafeArea a = info.safeArea.value_or(engine::HostSafeArea{});
    const double r = info.pixelRatio;
    // The screen size the safe area is measured in (logical pixels).
    const double width = info.screenWidth, height = info.screenHeight;
    double size = 0;
    std::string direction = "unknown";
    if (a.top > 0) {
        size = std::trunc(a.top), direction = "top";
    } else if (a.bottom != height) {
        size = std::trunc(a.bottom - height), direction = "bottom";
    } else if (a.left > 0) {
        size = std::trunc(a.left), direction = "left";
    } else if (a.right != width) {
        size = std::trunc(a.right - width), direction = "right";
    }
    ZephParam data;
    data.put("screenWidth", Figure(r, width));
    data.put("screenHeight", Figure(r, height));
    data.put("height", Figure(r, size));
    data.put("direction", direction);
    // When the host reports a status bar height of 0, the inset size stands in.
    data.put("statusBarHeight", Figure(r, info.statusBarHeight != 0 ? info.statusBarHeight : size));
    data.put("safeAreaTop", Figure(r, a.top));
    data.put("safeAreaLeft", Figure(r, a.left));
    data.put("safeAreaRight", Figure(r, a.right));
    data.put("safeAreaBottom", Figure(r, a.bottom));
    data.put("scale", Decimal(r));
    DoCallback(param, 1, std::string(), &data);
}

void WxOtherApiAdapter::getWXUserInfo(ZephParam& param) {
    DoCallback(param, -1, std::string("not support getWXUserInfo"), nullptr);
}

// Each entry of the parameter is one storage key and value, apart from null values and the call's
// own id, keep and api keys. The first write the host refuses ends the loop; earlier ones stay
// stored.
void WxOtherApiAdapter::saveToStorage(ZephParam& param) {
    try {
        engine::MiniGameHost& host = WxHost();
        for (const auto& [k, v] : param.getDictionary()) {
            if (!v || k == ZephParam::KEY_ID || k == ZephParam::KEY_KEEP || k == ZephParam::KEY_API) continue;
            if (!host.SetStorageSync(k, *v)) throw std::runtime_error("setStorageSync fail: " + k);
        }
    } catch (const std::exception& e) {
        Always(e);
    }
    DoCallback(param, 1, std::string("succ"), nullptr);
}

// The parameter maps each wanted key to its fallback, a null one counting as empty text. The same
// result goes to the callback and, as JSON, to the direct caller.
std::string WxOtherApiAdapter::getFromStorage(ZephParam& param) {
    ZephParam data;
    for (const auto& [k, v] : param.getDictionary()) {
        if (k == ZephParam::KEY_ID || k == ZephParam::KEY_KEEP || k == ZephParam::KEY_API) continue;
        data.put(k, ZephWxCommon::Instance().GetSaveKey(k, v.value_or("")));
    }
    DoCallback(param, 1, std::string(), &data);
    return data.toJson();
}

// Clears the whole host storage, so the first launch record and channel ids saved by ChannelHelper
// go with it.
void WxOtherApiAdapter::deleteStorageAll(ZephParam& param) {
    try {
        WxHost().ClearStorage(nullptr);
    } catch (const std::exception& e) {
        Always(e);
    }
    DoCallback(param, 1, std::string("succ"), nullptr);
}

// Ids go to 0 even when there is no host, so a second call does nothing.
void WxOtherApiAdapter::DropKeyboardListeners() {
    engine::MiniGameHost* host = engine::MiniGameHost::Current();
    for (engine::HostListenerId* id : {&_onInput, &_onConfirm, &_onComplete}) {
        if (*id != 0 && host != nullptr) host->Off(*id);
        *id = 0;
    }
}

// Reports to the parameter kept by setCallbackKeyboardState, with state "1" for input, "2" for
// confirm and "3" for complete. Without such a parameter the event is dropped.
void WxOtherApiAdapter::KeyboardEvent(const std::string& value, const char* state) {
    if (!_keyboardStateParam) return;
    ZephParam data;
    data.put("value", value);
    data.put("state", std::string(state));
    DoCallback(*_keyboardStateParam, 1, std::string("succ"), &data);
}

// The listeners are replaced only after ShowKeyboard has returned, so when that throws, the
// earlier ones stay.
void WxOtherApiAdapter::showKeyboard(ZephParam& param) {
    try {
        engine::MiniGameHost& host = WxHost();
        engine::HostKeyboardOptions o;
        o.defaultValue = Text(param, "defaultValue");
        o.maxLength = param.get<std::int32_t>("maxLength", 50);
        o.confirmType = param.get("confirmType").value_or("go");
        host.ShowKeyboard(o, nullptr);
        // A second showKeyboard must not double every event.
        DropKeyboardListeners();
        _onInput = host.OnKeyboardInput([this](const std::string& v) { KeyboardEvent(v, "1"); });
        _onConfirm = host.OnKeyboardConfirm([this](const std::string& v) { KeyboardEvent(v, "2"); });
        _onComplete = host.OnKeyboardComplete([this](const std::string& v) { KeyboardEvent(v, "3"); });
    } catch (const std::exception& e) {
        Always(e);
    }
    DoCallback(param, 1, std::string("succ"), &param);
}

void WxOtherApiAdapter::hideKeyboard(ZephParam& param) {
    try {
        WxHost().HideKeyboard(nullptr);
    } catch (const std::exception& e) {
        Always(e);
    }
    // Outside the try, so the listeners go even when the host call throws. The kept callback
    // parameter stays for the next showKeyboard.
    DropKeyboardListeners();
    DoCallback(param, 1, std::string("succ"), &param);
}

// Sends no answer now: the copy stays, marked keep because one callback serves many events, and a
// later call replaces it.
void WxOtherApiAdapter::setCallbackKeyboardState(ZephParam& param) {
    _keyboardStateParam = std::make_unique<ZephParam>(param);
    _keyboardStateParam->put(ZephParam::KEY_KEEP, std::string("true"));
}

// Creates the three kinds together on the first call, so after one call all three pointers are
// set. Accepts the shareTo name or the init operation's name and returns nullptr for others.
WxOtherApiAdapter::ShareKind* WxOtherApiAdapter::KindOf(std::string_view shareTo) {
    if (!_appMessage) {
        _appMessage.reset(new ShareKind{SHARE_TO_APP_MSG, "initOnShareAppMessage", "initOnShareAppMessageInjectByHand",
                                        "on_share_app_msg", "on_share_app", "OnShareAppMessage start",
                                        ShareContent::AppMessage, &engine::MiniGameHost::OnShareAppMessage, false, {}, {}});
        _timeline.reset(new ShareKind{SHARE_TO_TIMELINE, "initOnShareTimeline", "initOnShareTimelineInjectByHand",
                                      "on_share_timeline", "on_share_timeline", "OnShareTimeline start",
                                      ShareContent::Timeline, &engine::MiniGameHost::OnShareTimeline, false, {}, {}});
        _favorites.reset(new ShareKind{SHARE_TO_FAVORITES, "initOnAddToFavorites", "initOnAddToFavoritesInjectByHand",
                                       "on_add_to_favorites", "on_add_favorites", "OnAddToFavorites start",
                                       ShareContent::Favorites, &engine::MiniGameHost::OnAddToFavorites, false, {}, {}});
    }
    for (ShareKind* k : {_appMessage.get(), _timeline.get(), _favorites.get()})
        if (k->shareTo == shareTo || k->initApi == shareTo) return k;
    return nullptr;
}

// Answers at once from the stored source unless the game has set a share callback; then the game
// is told which share is wanted, and the host waits until backShareParam brings the content. The
// content is built in both cases because the custom event logs it.
void WxOtherApiAdapter::OnHostAsks(ShareKind& kind, engine::HostShareGive give) {
    const engine::HostShareContent content = BuildContent(kind.source, kind.content, kind.from, "wx");
    ZephPCLog::Log(kind.logLine);
    ZephWxCommon::LogCustom(std::string(kind.event),
                            "openid:" + ZephGlobalData::Text("uid") + "|param:" + ContentParam(content, kind.content).toJson());
    if (!_paramOnShareParamState) {
        if (give) give(content);
        return;
    }
    // Stored before the callback, which may call backShareParam at once and must find it. A newer
    // request replaces one still waiting.
    kind.pending = std::move(give);
    ZephParam data;
    data.put("shareTo", std::string(kind.shareTo));
    DoCallback(*_paramOnShareParamState, 1, std::string("succ"), &data);
}

void WxOtherApiAdapter::RegisterShare(ShareKind& kind, const ZephParam& param) {
    // Replaced on each call, so a later init changes the shared content although the host handler
    // is registered once.
    kind.source = param;
    if (kind.registered) return;
    (WxHost().*kind.registerOn)([this, k = &kind](engine::HostShareGive give) { OnHostAsks(*k, std::move(give)); });
    // Set after the host call: if that throws, the next init tries again.
    kind.registered = true;
}

// An injected operation takes precedence, and its result is then the answer. KEY_NOT_CALL_BACK
// mutes the answers given here for the calls made by setCallbackOnShareParamState; a failure is
// logged instead.
void WxOtherApiAdapter::InitOnShare(ShareKind& kind, ZephParam& param) {
    if (Inject(kind.injectApi, kind.from, "wx", param)) return;
    const bool answer = !param.get<bool>(KEY_NOT_CALL_BACK, false);
    try {
        RegisterShare(kind, param);
        if (answer) DoCallback(param, 1, std::string("succ"), nullptr);
    } catch (const std::exception& e) {
        if (answer) DoCallback(param, -1, "Error: " + ZephWxCommon::ExceptionToMsg(e, {}), nullptr);
        else Always(e);
    }
}

void WxOtherApiAdapter::initOnShareAppMessage(ZephParam& param) { InitOnShare(*KindOf(SHARE_TO_APP_MSG), param); }
void WxOtherApiAdapter::initOnShareTimeline(ZephParam& param) { InitOnShare(*KindOf(SHARE_TO_TIMELINE), param); }
void WxOtherApiAdapter::initOnAddToFavorites(ZephParam& param) { InitOnShare(*KindOf(SHARE_TO_FAVORITES), param); }

// Keeps the callback that OnHostAsks uses and sets up the share kinds not yet registered, since
// without a host handler the game would not be asked.
void WxOtherApiAdapter::setCallbackOnShareParamState(ZephParam& param) {
    param.put(ZephParam::KEY_KEEP, std::string("true"));
    _paramOnShareParamState = std::make_unique<ZephParam>(param);
    std::string autoInvoked;
    // Called for its side effect: the loop needs the three kinds to exist.
    KindOf(SHARE_TO_APP_MSG);
    for (ShareKind* k : {_appMessage.get(), _timeline.get(), _favorites.get()}) {
        if (k->registered) continue;
        ZephParam p(param);
        // This copy serves the setup only and must not answer on the game's callback, which is
        // meant for host requests; hence no id, no keep and the mute flag.
        p.remove(ZephParam::KEY_ID);
        p.remove(ZephParam::KEY_KEEP);
        p.put(KEY_NOT_CALL_BACK, std::string("true"));
        InitOnShare(*k, p);
        autoInvoked += (autoInvoked.empty() ? "" : ",") + std::string(k->initApi);
    }
    ZephPCLog::LogAlways("invoke setCallbackOnShareParamState" + (autoInvoked.empty() ? "" : ", auto invoke " + autoInvoked));
}

// The second half of OnHostAsks: builds the content from the game's parameter and gives it to the
// waiting host. With no request waiting, or an unknown shareTo, nothing is shared and the answer
// is still 1; only an empty shareTo gets -1.
void WxOtherApiAdapter::backShareParam(ZephParam& param) {
    const std::string shareTo = Str::ToLowerInvariant(Text(param, "shareTo"));
    ZephPCLog::LogAlways("invoke backShareParam, shareTo = " + shareTo);
    if (shareTo.empty()) {
        DoCallback(param, -1, std::string("param shareTo is empty"), &param);
        return;
    }
    if (ShareKind* kind = KindOf(shareTo)) {
        engine::HostShareGive give = std::move(kind->pending);
        // A moved-from function object need not be empty, so it is cleared by hand and one request
        // is answered once. This comes before give, in case that leads to a new request.
        kind->pending = nullptr;
        if (give) {
            ZephPCLog::LogAlways("do share " + shareTo);
            give(BuildContent(param, kind->content, kind->from, "wx"));
        }
    }
    DoCallback(param, 1, std::string(), &param);
}

// Hands the call to a platform adapter's operation if the invoker supports it, and returns false
// when the caller has to do the work itself. forceUseZeph in the parameter skips the replacement.
bool WxOtherApiAdapter::Inject(std::string_view injectApi, std::string_view from, std::string_view button,
                               const ZephParam& param) {
    if (invoker() == nullptr || !invoker()->isSupport(injectApi) || param.get<bool>("forceUseZeph", false)) return false;
    ZephParam copy(ZephText(param.toJson()));
    // Without the id the copy is no longer tied to the game's callback, which the lambda below
    // answers.
    copy.remove(ZephParam::KEY_ID);
    copy.put("zephQuery", ZephWxCommon::Instance().GetShareQuery(&param, from, button));
    // call is a copy because the answer can come after param is gone.
    invoker()->invoke(injectApi, &copy, [this, call = param](std::int32_t c, const ZephText& m, const ZephText& d) {
        const ZephParam data{d};
        DoCallback(call, c, m, &data);
    });
    return true;
}

void WxOtherApiAdapter::InjectOrDefault(std::string_view injectApi, std::string_view from, ZephParam& param,
                                        void (WxOtherApiAdapter::*fallback)(ZephParam&)) {
    if (!Inject(injectApi, from, "game", param)) (this->*fallback)(param);
}

void WxOtherApiAdapter::shareAppMessage(ZephParam& param) {
    InjectOrDefault("shareAppMessageInjectByHand", "share_app_msg", param, &WxOtherApiAdapter::shareAppMessageZeph);
}

void WxOtherApiAdapter::shareMessageToFriend(ZephParam& param) {
    InjectOrDefault("shareMessageToFriendInjectByHand", "share_to_friend", param,
                    &WxOtherApiAdapter::shareMessageToFriendZeph);
}

// The host call hands back no result, so 1 means that the share was started, not that it was sent.
void WxOtherApiAdapter::shareAppMessageZeph(ZephParam& param) {
    try {
        WxHost().ShareAppMessage(BuildContent(param, ShareContent::AppMessage, "share_app_msg", "game"));
        DoCallback(param, 1, std::string("has share, but unknow result"), &param);
    } catch (const std::exception& e) {
        Always(e);
        DoCallback(param, -1, "Error: " + ZephWxCommon::ExceptionToMsg(e, {}), &param);
    }
}

void WxOtherApiAdapter::shareMessageToFriendZeph(ZephParam& param) {
    try {
        // The answer follows the host's result, which may come later, so the lambda holds its own
        // copy of the parameter.
        WxHost().ShareMessageToFriend(Text(param, "openId"),
                                      BuildContent(param, ShareContent::Friend, "share_to_friend", "game"),
                                      [this, call = param](const engine::HostResult& r) {
                                          DoCallback(call, r.ok ? 1 : -1, r.errMsg, &call);
                                      });
    } catch (const std::exception& e) {
        Always(e);
        DoCallback(param, -1, "Error: " + ZephWxCommon::ExceptionToMsg(e, {}), &param);
    }
}

// Unset texts go out empty, except sessionFrom, which falls back to "kefu". Success answers with
// an empty data object, failure with none.
void WxOtherApiAdapter::openCustomerServiceConversation(ZephParam& param) {
    engine::HostCustomerServiceOptions o;
    o.sendMessageImg = Text(param, "sendMessageImg");
    o.sendMessagePath = Text(param, "sendMessagePath");
    o.sendMessageTitle = Text(param, "sendMessageTitle");
    o.sessionFrom = param.get("sessionFrom").value_or("kefu");
    o.showMessageCard = param.get<bool>("showMessageCard", false);
    try {
        WxHost().OpenCustomerServiceConversation(o, [this, call = param](const engine::HostResult& r) {
            const ZephParam empty;
            if (r.ok) DoCallback(call, 1, std::string(), &empty);
            else DoCallback(call, -1, "errMsg: " + r.errMsg, nullptr);
        });
    } catch (const std::exception& e) {
        Always(e);
        DoCallback(param, -1, "open Error: " + ZephWxCommon::ExceptionToMsg(e, {}), nullptr);
    }
}

ZEPH_REGISTER_ADAPTER(WxOtherApiAdapter)

}  // namespace ZephSDK
