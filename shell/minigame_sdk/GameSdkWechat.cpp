/*
 * Fills the docking config with the host's launch facts, the platform's share setup and the
 * logged-in user, and serves the host's share hooks from it. InitBaseInfo stores the facts and
 * then starts share(), which asks the platform for its setup and installs the hooks whether or not
 * one is given. The hooks read the stored records when a share happens, mixing the game's share
 * data with the platform's defaults. Login chains two steps, the host's code and the platform's
 * answer to it, and GameSdkResponseReader checks platform answers against the request_id of the
 * param behind the request.
 */
#include "shell/minigame_sdk/GameSdkWechat.h"

#include "engine/bridge/MiniGameHost.h"
#include "shell/minigame_sdk/GameSdk.h"
#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"
#include "shell/minigame_sdk/GameSdkRequest.h"
#include "shell/sdk/core/JSONTree.h"
#include "shell/sdk/facade/wechat/WxHost.h"

namespace JX_GAME_SDK {
namespace {

using ZephSDK::JSONTree;

// The referrer's extra data arrives as text and is nested as parsed JSON. Empty or unparsable text
// becomes an empty object, so extraData is present either way: app id "wx1" without extra data
// gives {"appId":"wx1","extraData":{}}.
std::string ReferrerJson(const engine::HostLaunchOptions& o) {
    JSONTree t = JSONTree::Object();
    t.AddNew("appId", JSONTree::String(o.referrerAppId));
    JSONTree extra = JSONTree::Parse(o.referrerExtraData);
    t.AddNew("extraData", extra.ok() && !o.referrerExtraData.empty() ? std::move(extra) : JSONTree::Object());
    return t.ToString();
}

// Trims the ends and leaves ampersands inside alone. For "&&a=1&" b stops at 2 and e at 5, so
// substr(2, 3) gives "a=1". Text made of ampersands alone ends with b == e and gives an empty
// result.
std::string TrimAmpersands(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == '&') ++b;
    while (e > b && s[e - 1] == '&') --e;
    return s.substr(b, e - b);
}

// Returns a reference into the stored record, or to a shared empty one while no setup is
// installed, so callers need no null check. Do not keep the reference across share(), which can
// replace the record.
const GameSdkShareAppMessageResponseInfo& SetupShare() {
    static const GameSdkShareAppMessageResponseInfo empty;
    const auto& data = GameSdkDockingConfig::getSingleInstance().gameSdkInitShareData;
    return data ? *data : empty;
}

}  // namespace

std::string GameSdkWechat::HostResultJson(const engine::HostResult& r) {
    JSONTree t = JSONTree::Object();
    t.AddNew("errMsg", JSONTree::String(r.errMsg));
    t.AddNew("errCode", JSONTree::Integer(r.errCode));
    return t.ToString();
}

engine::HostShareContent GameSdkWechat::ShareContent(const std::string& title, const std::string& imageUrl,
                                                   const std::string& query, const std::string& imagePreviewUrl) {
    engine::HostShareContent c;
    c.title = title;
    c.imageUrl = imageUrl;
    c.query = query;
    c.imagePreviewUrl = imagePreviewUrl;
    return c;
}

void GameSdkWechat::Toast(const std::string& title, const std::string& icon, int durationMs) {
    try {
        engine::HostToastOptions o;
        o.title = title;
        o.icon = icon;
        o.durationMs = durationMs;
        ZephSDK::WxHost().ShowToast(o, nullptr);
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
    }
}

void GameSdkWechat::PayModal(const std::string& content) {
    try {
        engine::HostModalOptions o;
        o.title = std::string(GameSdkConfig::TIP_MESSAGE_PAY_TITLE);
        o.content = content;
        o.showCancel = false;
        ZephSDK::WxHost().ShowModal(o, nullptr);
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
    }
}

// The callback marks the end of the attempt, not its success: it also runs after a host failure or
// a caught exception, so a caller must not assume that the facts are filled in. On a host failure
// share() is not reached and no share hooks are installed from here.
void GameSdkWechat::InitBaseInfo(std::function<void()> callback) {
    engine::MiniGameHost& host = ZephSDK::WxHost();
    host.GetSystemInfo([callback = std::move(callback)](const engine::HostResult& r, const engine::HostSystemInfo& info) {
        if (r.ok) {
            try {
                GameSdkDockingConfig& dc = GameSdkDockingConfig::getSingleInstance();
                const engine::HostLaunchOptions enter = ZephSDK::WxHost().GetLaunchOptionsSync();
                dc.enterOptionsGame = enter;
                dc.setPlatform(info.platform);
                dc.setOs(info.platform);
                dc.setDeviceBrand(info.brand);
                dc.setLaunchScene(std::to_string(enter.scene));
                dc.setSystemVersion(info.system);
                dc.referrerInfo = ReferrerJson(enter);
                dc.shareTicket = enter.shareTicket;
                dc.launchQuery = enter.query;
                share();
            } catch (const std::exception& e) {
                GameSdkCommon::DebugLogException(e);
            }
        } else {
            GameSdkCommon::DebugError(r.errMsg);
        }
        if (callback) callback();
    });
}

void GameSdkWechat::share() {
    // Used for success and failure alike. A null record is replaced by an empty one, so the hooks
    // are registered and the game's own share data still works when the platform gives no setup.
    auto install = [](std::shared_ptr<GameSdkShareAppMessageResponseInfo> info) {
        if (!info) info = std::make_shared<GameSdkShareAppMessageResponseInfo>();
        GameSdkDockingConfig::getSingleInstance().gameSdkInitShareData = info;
        try {
            engine::MiniGameHost& host = ZephSDK::WxHost();
            // The handler captures nothing and builds the content at the moment of sharing, so
            // share data the game sets later is used without registering again.
            host.OnShareAppMessage([](engine::HostShareGive give) {
                const GameSdkShareAppMessageParam d = getShareDataToWx();
                give(ShareContent(d.title, d.image_url, d.share_ext));
            });
            host.OnShareTimeline([](engine::HostShareGive give) {
                const GameSdkShareAppMessageParam d = getShareDataToWx();
                give(ShareContent(d.title, d.image_url, d.share_ext, d.image_preview_url));
            });
            // A copied link carries only the query.
            host.OnCopyUrl([](engine::HostShareGive give) { give(ShareContent({}, {}, getShareDataToWx().share_ext)); });
        } catch (const std::exception& e) {
            GameSdkCommon::DebugLogException(e);
        }
    };
    try {
        auto param = std::make_shared<GameSdkShareAppMessageParam>();
        GameSdkDictionary d = param->ToDictionary();
        GameSdkRequest::Post(std::move(d), GameSdkConfig::GetRequestUrl(), [param, install](const std::string& text) {
            GameSdkResponse<GameSdkShareAppMessageResponseInfo> res;
            const GameSdkAnswer a = GameSdkResponseReader::Read(text, param->request_id, res);
            if (a == GameSdkAnswer::Read && res.ret == GameSdkResponseCode::CODE_SUCCESS) {
                install(res.info);
                return;
            }
            if (a == GameSdkAnswer::Unreadable)
                GameSdkCommon::DebugLogException(std::runtime_error("share config answer is not JSON"));
            else
                GameSdkCommon::DebugError("share config: " + text);
            install(nullptr);
        });
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
        install(nullptr);
    }
}

GameSdkShareAppMessageParam GameSdkWechat::getShareDataToWx() {
    const auto& stored = GameSdkDockingConfig::getSingleInstance().cpOnShareAppMessageParam;
    // A copy, so filling the gaps leaves the game's stored param as it was. Title and images fall
    // back to the platform's setup one by one, while share_ext is merged: setup "a=1" and game
    // "b=2" give "a=1&b=2".
    GameSdkShareAppMessageParam d = stored ? *stored : GameSdkShareAppMessageParam();
    const GameSdkShareAppMessageResponseInfo& setup = SetupShare();
    if (d.title.empty()) d.title = setup.title;
    if (d.image_url.empty()) d.image_url = setup.image_url;
    if (d.image_preview_url.empty()) d.image_preview_url = setup.image_preview_url;
    d.share_ext = mergeQueryShareExt({d.share_ext});
    return d;
}

// Puts the platform's share_ext first, if a setup is stored, then the given pieces in order.
// Nothing is escaped and repeated keys are kept, so "a=1" and "a=2" give "a=1&a=2".
std::string GameSdkWechat::mergeQueryShareExt(const std::vector<std::string>& exts) {
    std::vector<std::string> pieces;
    if (GameSdkDockingConfig::getSingleInstance().gameSdkInitShareData) pieces.push_back(SetupShare().share_ext);
    for (const auto& e : exts)
        if (!e.empty()) pieces.push_back(e);
    std::string out;
    for (const auto& p : pieces) {
        const std::string t = TrimAmpersands(p);
        if (t.empty()) continue;
        if (!out.empty()) out += '&';
        out += t;
    }
    return out;
}

// Leaves request_id unset, so the caller has to fill it in. The phone number itself is not handed
// on, just whether there is one.
GameSdkLoginCallback GameSdkWechat::InitGameSdkLoginCallback(const GameSdkLoginResponseInfo& info) {
    GameSdkLoginCallback cb;
    cb.uid = info.uid;
    cb.access_token = info.access_token;
    cb.head_img_url = info.head_img_url;
    cb.nickname = info.nickname;
    cb.username = info.username;
    cb.share_ext = "";
    cb.bind_mobile = !info.mobile.empty();
    return cb;
}

void GameSdkWechat::SetGameSdkLoginInfo(std::shared_ptr<GameSdkLoginResponseInfo> info) {
    if (info) GameSdkDockingConfig::getSingleInstance().GameSdkLoginResponseInfo_ = std::move(info);
}

// Besides converting, this stores the user record in the docking config when ret is success and
// info is present. Otherwise the result carries no more than the request_id, and a null response
// gives a default record.
GameSdkLoginCallback GameSdkWechat::convertResponse2GameSdkLoginCallback(
    const GameSdkResponse<GameSdkLoginResponseInfo>* response) {
    GameSdkLoginCallback cb;
    if (response == nullptr) return cb;
    try {
        cb.request_id = response->request_id;
        if (response->ret == GameSdkResponseCode::CODE_SUCCESS && response->info) {
            // The assignment below replaces the whole record, request_id included, so the id is
            // saved first and put back.
            const std::string requestId = cb.request_id;
            cb = InitGameSdkLoginCallback(*response->info);
            cb.request_id = requestId;
            SetGameSdkLoginInfo(response->info);
        }
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
    }
    return cb;
}

void GameSdkWechat::Login(GameSdkLoginParam gameSdkLoginParam, GameSdkBack<GameSdkLoginCallback> successCallback,
                          GameSdkBack<GameSdkLoginCallback> failCallback, GameSdkBack<GameSdkLoginCallback> compCallback) {
    // Callers may pass nullptr for a callback they do not need; calling an empty std::function
    // would throw.
    auto call = [](const GameSdkBack<GameSdkLoginCallback>& back, const GameSdkLoginCallback& v) {
        if (back) back(v);
    };
    auto param = std::make_shared<GameSdkLoginParam>(std::move(gameSdkLoginParam));
    ZephSDK::WxHost().Login({.timeoutMs = LOGIN_TIMEOUT_MS}, [=](const engine::HostResult& r,
                                                                 const engine::HostLoginResult& login) {
        if (!r.ok) {
            Toast(r.errMsg, "error", GameSdkConfig::TOAST_DURATION);
            GameSdkCommon::DebugError(HostResultJson(r));
            call(failCallback, {});
            call(compCallback, {});
            return;
        }
        try {
            GameSdkDictionary d = param->ToDictionary();
            d.Put("code", login.code);
            GameSdkRequest::Post(std::move(d), GameSdkConfig::GetRequestUrl(), [=](const std::string& text) {
                GameSdkResponse<GameSdkLoginResponseInfo> res;
                const GameSdkAnswer a = GameSdkResponseReader::Read(text, param->request_id, res);
                if (a == GameSdkAnswer::Empty || a == GameSdkAnswer::Refused) {
                    call(failCallback, {});
                    call(compCallback, {});
                    return;
                }
                if (a == GameSdkAnswer::Unreadable) {
                    const std::runtime_error e("login answer is not JSON");
                    GameSdkCommon::DebugLogException(e);
                    Toast(std::string("登录异常:") + e.what(), "error", GameSdkConfig::TOAST_DURATION);
                    call(failCallback, {});
                    call(compCallback, {});
                    return;
                }
                // Converted before ret is looked at, so a user record in the answer is already
                // stored when successCallback runs, and failCallback still gets the request_id.
                const GameSdkLoginCallback converted = convertResponse2GameSdkLoginCallback(&res);
                if (res.ret == GameSdkResponseCode::CODE_SUCCESS) {
                    call(successCallback, converted);
                    GameSdk::getSubscribeMessageData();
                } else {
                    Toast(res.msg, "error", GameSdkConfig::TOAST_DURATION);
                    call(failCallback, converted);
                }
                call(compCallback, converted);
            });
        } catch (const std::exception& e) {
            GameSdkCommon::DebugLogException(e);
            call(failCallback, {});
            call(compCallback, {});
        }
        // The host's own completion comes after its success handler.
        call(compCallback, {});
    });
}

}  // namespace JX_GAME_SDK
