/*
 * Runs the SDK's operations as static calls that build a parameter record, post its dictionary
 * through GameSdkRequest and read the text that comes back into a typed GameSdkResponse. The
 * reading result and the response's ret then decide which of the caller's callbacks run.
 * Exceptions thrown while a request is built or posted are caught here and turned into the failure
 * path. Orders add two things: a single-use outcome callback, and a new login with a repeated
 * order when the answer says the login expired. Login and Pay also arm a touch listener that asks
 * for message subscriptions, using templates and a flag kept in GameSdkConfig::state().
 */
#include "shell/minigame_sdk/GameSdk.h"

#include <type_traits>

#include "engine/bridge/MiniGameHost.h"
#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"
#include "shell/minigame_sdk/GameSdkNetwork.h"
#include "shell/minigame_sdk/GameSdkRequest.h"
#include "shell/minigame_sdk/GameSdkResponse.h"
#include "shell/sdk/core/JSONTree.h"
#include "shell/sdk/facade/wechat/WxHost.h"

namespace JX_GAME_SDK {
namespace {

// Skips an empty callback, so callers may leave out the ones they don't need.
template <class T>
void Call(const GameSdkBack<T>& back, const T& value) {
    if (back) back(value);
}

constexpr const char* kDefaultTip = "默认提示";
// Failures of the phone and customer service calls stay up longer (5000) than a success (3000);
// orders use GameSdkConfig::TOAST_DURATION, 4000.
constexpr int kNoticeToastMs = 5000;
constexpr int kSuccessToastMs = 3000;

// The phone operations: success toast and callback on ret 1 (after `onSuccess`), otherwise the answer's
// message (or the default tip) and the fail callback; the complete callback last.
template <class Param, class Callback, class Info = GameSdkBaseResponseInfo>
void PhoneCall(Param param, const char* successTip,
               std::type_identity_t<std::function<void(const GameSdkResponse<Info>&)>> onSuccess,
               GameSdkBack<Callback> success, GameSdkBack<Callback> fail, GameSdkBack<Callback> comp) {
    try {
        // The record is shared with the answer handler, so Read gets the request_id of the very
        // object whose dictionary was posted.
        auto p = std::make_shared<Param>(std::move(param));
        // Only the pointer of successTip is captured, so the text must outlive the request; the
        // callers pass string literals.
        GameSdkRequest::Post(p->ToDictionary(), GameSdkConfig::GetRequestUrl(), [=](const std::string& text) {
            GameSdkResponse<Info> res;
            const GameSdkAnswer a = GameSdkResponseReader::Read(text, p->request_id, res);
            // ret counts only when the answer was Read; for other results res isn't consulted.
            if (a == GameSdkAnswer::Read && res.ret == GameSdkResponseCode::CODE_SUCCESS) {
                if (onSuccess) onSuccess(res);
                GameSdkWechat::Toast(successTip, "success", kSuccessToastMs);
                Call(success, Callback());
            } else {
                // A readable answer with ret 0 and msg "x" shows "x"; the same answer with an
                // empty msg, or an answer that wasn't Read, shows the default tip.
                const std::string tip = a == GameSdkAnswer::Read && !res.msg.empty() ? res.msg : kDefaultTip;
                GameSdkWechat::Toast(tip, "error", kNoticeToastMs);
                Call(fail, Callback());
            }
            Call(comp, Callback());
        });
    } catch (const std::exception& e) {
        // When the request can't be built or posted, the caller still gets the fail and then the
        // complete callback, but no toast is shown.
        GameSdkCommon::DebugLogException(e);
        Call(fail, Callback());
        Call(comp, Callback());
    }
}

// Turns the map into one flat JSON object of strings: an entry t1 with value accept becomes a
// member "t1" holding "accept".
std::string SubscribeResultJson(const std::map<std::string, std::string>& result) {
    ZephSDK::JSONTree t = ZephSDK::JSONTree::Object();
    for (const auto& [k, v] : result) t.AddNew(k, ZephSDK::JSONTree::String(v));
    return t.ToString();
}

// A one-time payment outcome: later reports (there should be none) are logged and dropped.
GameSdkPayDone Once(GameSdkPayDone done) {
    // std::function copies its target, so the callback and the flag sit behind shared pointers:
    // all copies of the returned function see the same flag.
    auto slot = std::make_shared<GameSdkPayDone>(std::move(done));
    auto fired = std::make_shared<bool>(false);
    return [slot, fired](const GameSdkPayCallback& cb) {
        if (*fired) {
            GameSdkCommon::DebugError("second payment outcome dropped: " + cb.msg);
            return;
        }
        *fired = true;
        // The flag is already set at this point. If the receiver throws and Pay's catch block
        // reports a failure, that second report is dropped.
        if (*slot) (*slot)(cb);
    };
}

// Calls done without testing it, so it must be given the wrapper made by Once, which is never
// empty and checks the caller's function itself.
void PayFailed(const GameSdkPayDone& done, const std::string& msg) {
    GameSdkPayCallback cb;
    cb.code = -1;
    cb.msg = msg;
    done(cb);
}

}  // namespace

// Drops the config state, the docking instance and the transport together, so no value from an
// earlier run reaches the next one.
void GameSdk::ResetState() {
    GameSdkConfig::ResetState();
    GameSdkDockingConfig::ResetState();
    GameSdkRequest::SetTransport(nullptr);
}

void GameSdk::Init(GameSdkInitParam gameSdkInitParam, std::string env, std::function<void()> callback) {
    GameSdkDockingConfig& dc = GameSdkDockingConfig::getSingleInstance();
    // Version, environment and app id are stored before the host SDK starts, so code run from its
    // callback finds them; the environment also picks the server in GetEndpoint.
    dc.setAppVersion(gameSdkInitParam.app_version);
    dc.setEnv(std::move(env));
    dc.setWxAppId(gameSdkInitParam.wx_appid);
    ZephSDK::WxHost().InitSDK([callback = std::move(callback)](int code) mutable {
        // A code other than 0 is only logged; start-up goes on with InitBaseInfo either way.
        if (code != 0) GameSdkCommon::DebugError("host SDK start answered " + std::to_string(code));
        try {
            GameSdkWechat::InitBaseInfo(std::move(callback));
        } catch (const std::exception& e) {
            GameSdkCommon::DebugLogException(e);
            if (callback) callback();
        }
    });
}

void GameSdk::Login(GameSdkLoginParam gameSdkLoginParam, GameSdkBack<GameSdkLoginCallback> successCallback,
                    GameSdkBack<GameSdkLoginCallback> failCallback, GameSdkBack<GameSdkLoginCallback> compCallback) {
    try {
        // The success callback is moved, but the other two are copied because the catch block
        // still needs them.
        GameSdkWechat::Login(std::move(gameSdkLoginParam), std::move(successCallback), failCallback, compCallback);
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
        Call(failCallback, GameSdkLoginCallback());
        Call(compCallback, GameSdkLoginCallback());
    }
    // Arms the login prompt whether or not the login call threw, without waiting for the login's
    // result.
    SubscribeMessage(std::string(GameSdkConfig::SubscribeSceneLogin));
}

// Answers from the stored login and posts nothing; login() refers to a default record until
// another one is stored.
void GameSdk::LoginInfo(GameSdkBack<GameSdkLoginCallback> successCallback, GameSdkBack<GameSdkLoginCallback> failCallback,
                        GameSdkBack<GameSdkLoginCallback> compCallback) {
    try {
        Call(successCallback,
             GameSdkWechat::InitGameSdkLoginCallback(GameSdkDockingConfig::getSingleInstance().login()));
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
        Call(failCallback, GameSdkLoginCallback());
    }
    Call(compCallback, GameSdkLoginCallback());
}

void GameSdk::Pay(GameSdkPayParam gameSdkPayParam, GameSdkPayDone done) {
    // Wrapped before anything can fail, so every path below may call done without a null test. A
    // repeated order wraps it again, which is harmless: the inner flag still lets just one outcome
    // through.
    done = Once(std::move(done));
    try {
        auto param = std::make_shared<GameSdkPayParam>(std::move(gameSdkPayParam));
        GameSdkRequest::Post(param->ToDictionary(), GameSdkConfig::GetRequestUrl(), [param, done](const std::string& text) {
            GameSdkConfigState& st = GameSdkConfig::state();
            try {
                GameSdkResponse<GameSdkPayResponseInfo> res;
                const GameSdkAnswer a = GameSdkResponseReader::Read(text, param->request_id, res);
                // An empty and a refused answer are reported to the player and the caller in the
                // same way.
                if (a == GameSdkAnswer::Empty || a == GameSdkAnswer::Refused) {
                    GameSdkWechat::Toast("下单返回空", "error", GameSdkConfig::TOAST_DURATION);
                    PayFailed(done, "下单返回空");
                } else if (a == GameSdkAnswer::Unreadable) {
                    // Thrown so that the catch block below does the reporting; the tip becomes
                    // "充值异常:order answer is not JSON".
                    throw std::runtime_error("order answer is not JSON");
                } else if (res.ret == GameSdkResponseCode::CODE_SUCCESS) {
                    // A success without info goes on with a default record, because the next line
                    // reads pay_type through the pointer.
                    auto info = res.info ? res.info : std::make_shared<GameSdkPayResponseInfo>();
                    // From here the chosen payment object owns the outcome: it is given done, and
                    // this branch doesn't call it.
                    GameSdkPayBase::For(info->pay_type)->pay(info, done);
                } else if (res.ret == GameSdkResponseCode::CODE_WX_LOGIN_EXPIRE) {
                    ++st.PayLoginFailCount;
                    // With a limit of 3 and a counter starting at 0, the first three expired
                    // answers lead to a new login. The fourth makes the counter 4 and fails the
                    // order.
                    if (st.PayLoginFailCount > GameSdkConfig::PAY_FAIL_COUNT) {
                        GameSdkCommon::DebugError("请求付费时，再次验证微信登录失败。失败次数：" +
                                                  std::to_string(st.PayLoginFailCount));
                        PayFailed(done, res.msg);
                    } else {
                        // The retried order is a new request with its own id.
                        GameSdkPayParam again = *param;
                        // Cleared in the copy only; the original keeps the id that its own answer
                        // was read with.
                        again.request_id.clear();
                        // A successful login sends the order through Pay again, carrying the same
                        // done; a failed one ends the order with code -1.
                        GameSdkWechat::Login(
                            GameSdkLoginParam(), [again, done](const GameSdkLoginCallback&) { Pay(again, done); },
                            [done](const GameSdkLoginCallback&) { PayFailed(done, "登录失败"); }, nullptr);
                    }
                } else {
                    GameSdkCommon::DebugError(text);
                    GameSdkWechat::Toast(res.msg, "error", GameSdkConfig::TOAST_DURATION);
                    PayFailed(done, res.msg);
                }
            } catch (const std::exception& e) {
                // Also receives what payment start or the new login throws, so the failure reaches
                // the player as a toast and the caller through done.
                GameSdkCommon::DebugLogException(e);
                const std::string tip = std::string("充值异常:") + e.what();
                GameSdkWechat::Toast(tip, "error", GameSdkConfig::TOAST_DURATION);
                PayFailed(done, tip);
            }
            // Runs after every answer, but clears the counter only once the limit was passed, so
            // the next order gets its full number of logins again.
            if (st.PayLoginFailCount > GameSdkConfig::PAY_FAIL_COUNT) st.PayLoginFailCount = 0;
        });
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
        // The order never got as far as an answer; the exception text goes to the caller as the
        // message, without a toast.
        PayFailed(done, e.what());
    }
    SubscribeMessage(std::string(GameSdkConfig::SubscribeScenePay));
}

void GameSdk::PayConfig(GameSdkPayConfigParam param, GameSdkBack<GameSdkPayConfigCallback> successCallback,
                        GameSdkBack<GameSdkPayConfigCallback> failCallback,
                        GameSdkBack<GameSdkPayConfigCallback> compCallback) {
    try {
        auto p = std::make_shared<GameSdkPayConfigParam>(std::move(param));
        GameSdkRequest::Post(p->ToDictionary(), GameSdkConfig::GetRequestUrl(), [=](const std::string& text) {
            GameSdkResponse<GameSdkPayConfigResponseInfo> res;
            // Anything but a readable success goes to the fail callback, without a toast.
            if (GameSdkResponseReader::Read(text, p->request_id, res) == GameSdkAnswer::Read &&
                res.ret == GameSdkResponseCode::CODE_SUCCESS) {
                GameSdkPayConfigCallback cb;
                cb.request_id = res.request_id;
                // Without info the callback record still carries the request id, and its two iOS
                // fields keep their defaults.
                if (res.info) {
                    cb.ios_level = res.info->ios_level;
                    cb.ios_recharge = res.info->ios_recharge;
                }
                Call(successCallback, cb);
            } else {
                Call(failCallback, GameSdkPayConfigCallback());
            }
        });
    } catch (const std::exception& e) {
        Call(failCallback, GameSdkPayConfigCallback());
        GameSdkCommon::DebugLogException(e);
    }
    Call(compCallback, GameSdkPayConfigCallback());
}

void GameSdk::SendSms(GameSdkSendSmsParam param, GameSdkBack<GameSdkSendSmsCallback> successCallback,
                      GameSdkBack<GameSdkSendSmsCallback> failCallback, GameSdkBack<GameSdkSendSmsCallback> compCallback) {
    // PhoneCall's Info stays at its default because the onSuccess parameter takes no part in
    // deduction; that is also what lets nullptr be passed here.
    PhoneCall<GameSdkSendSmsParam, GameSdkSendSmsCallback>(std::move(param), "发送成功", nullptr, std::move(successCallback),
                                                           std::move(failCallback), std::move(compCallback));
}

void GameSdk::BindPhone(GameSdkBindPhoneParam param, GameSdkBack<GameSdkBindPhoneCallback> successCallback,
                        GameSdkBack<GameSdkBindPhoneCallback> failCallback,
                        GameSdkBack<GameSdkBindPhoneCallback> compCallback) {
    PhoneCall<GameSdkBindPhoneParam, GameSdkBindPhoneCallback>(
        std::move(param), "绑定成功",
        [](const GameSdkResponse<GameSdkBaseResponseInfo>& res) {
            // Runs before the toast and the success callback, so the new user info has been handed
            // over when the caller hears of the binding. An answer without user_info changes
            // nothing here.
            if (res.info && res.info->user_info) GameSdkWechat::SetGameSdkLoginInfo(res.info->user_info);
        },
        std::move(successCallback), std::move(failCallback), std::move(compCallback));
}

void GameSdk::ServiceMessage(GameSdkServiceMessageParam param, GameSdkBack<GameSdkServiceMessageCallback> successCallback,
                             GameSdkBack<GameSdkServiceMessageCallback> failCallback,
                             GameSdkBack<GameSdkServiceMessageCallback> compCallback) {
    using CB = GameSdkServiceMessageCallback;
    try {
        auto p = std::make_shared<GameSdkServiceMessageParam>(std::move(param));
        GameSdkRequest::Post(p->ToDictionary(), GameSdkConfig::GetRequestUrl(), [=](const std::string& text) {
            GameSdkResponse<GameSdkServiceMessageResponseInfo> res;
            const GameSdkAnswer a = GameSdkResponseReader::Read(text, p->request_id, res);
            if (a != GameSdkAnswer::Read || res.ret != GameSdkResponseCode::CODE_SUCCESS) {
                // A readable refusal shows the server's own message; any other result shows the
                // default tip.
                GameSdkWechat::Toast(a == GameSdkAnswer::Read ? res.msg : kDefaultTip, "error", kNoticeToastMs);
                Call(failCallback, CB());
                Call(compCallback, CB());
                return;
            }
            // Only status 1 opens the conversation; a success with another status still ends in
            // the success callback.
            if (res.info && res.info->status == 1) {
                // Has its own try so that an exception from the host is logged and the success and
                // complete callbacks still run.
                try {
                    ZephSDK::WxHost().OpenCustomerServiceConversation({}, nullptr);
                } catch (const std::exception& e) {
                    GameSdkCommon::DebugLogException(e);
                }
            }
            Call(successCallback, CB());
            Call(compCallback, CB());
        });
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
        Call(failCallback, CB());
        Call(compCallback, CB());
    }
}

void GameSdk::ShareAppMessage(GameSdkShareAppMessageParam param) {
    try {
        const auto& setup = GameSdkDockingConfig::getSingleInstance().gameSdkInitShareData;
        const GameSdkShareAppMessageResponseInfo empty;
        // Refers either to the stored share data or to the local empty record, so the fallbacks
        // below need no null test.
        const GameSdkShareAppMessageResponseInfo& s = setup ? *setup : empty;
        // The caller's values win, field by field: a title "A" without an image is shared as "A"
        // with the stored image.
        if (param.title.empty()) param.title = s.title;
        if (param.image_url.empty()) param.image_url = s.image_url;
        param.share_ext = GameSdkWechat::mergeQueryShareExt({param.share_ext});
        ZephSDK::WxHost().ShareAppMessage(GameSdkWechat::ShareContent(param.title, param.image_url, param.share_ext));
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
    }
}

// Shares nothing now; it keeps the content in the docking config, where a later call replaces it.
void GameSdk::OnShareAppMessage(GameSdkShareAppMessageParam param) {
    GameSdkDockingConfig::getSingleInstance().cpOnShareAppMessageParam =
        std::make_shared<GameSdkShareAppMessageParam>(std::move(param));
}

void GameSdk::DataReport(GameSdkDataReportParam param) {
    try {
        // Reports go to the poster address rather than the request address, and no handler looks
        // at the answer.
        GameSdkRequest::Post(param.ToDictionary(), GameSdkConfig::GetPosterUrl(), nullptr);
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
    }
}

// Puts off the prompt until a touch ends. Each call adds its own listener, and all of them share
// the flag in the config state.
void GameSdk::SubscribeMessage(const std::string& type) {
    engine::MiniGameHost* host = engine::MiniGameHost::Current();
    if (host == nullptr) return;
    // The listener needs its own id to remove itself, but OnTouch returns the id only after taking
    // the listener; the shared slot bridges that gap.
    auto id = std::make_shared<engine::HostListenerId>(0);
    *id = host->OnTouch(engine::HostTouchPhase::End, [type, id](const engine::HostTouchEvent&) {
        // The host is looked up again, since the current one may have changed between registration
        // and touch.
        engine::MiniGameHost* h = engine::MiniGameHost::Current();
        if (h == nullptr) return;
        GameSdkConfigState& st = GameSdkConfig::state();
        // Once a prompt has succeeded for any scene, each remaining listener removes itself at its
        // next touch end.
        if (st.subscribeMessageIsPoped) {
            h->Off(*id);
            return;
        }
        // The templates may not have arrived yet; the listener stays registered and tries again at
        // the next touch.
        if (!st.subscribeMessage) return;
        const GameSdkSubscribeItems* items = type == GameSdkConfig::SubscribeSceneLogin ? &st.subscribeMessage->login
                                             : type == GameSdkConfig::SubscribeScenePay ? &st.subscribeMessage->pay
                                                                                        : nullptr;
        // A type other than the two scenes gives a null pointer, and a known scene may lack a list
        // or have an empty one; none of these asks the player.
        if (items == nullptr || !*items || (*items)->empty()) return;
        std::vector<std::string> ids;
        for (const auto& item : **items)
            if (item) ids.push_back(item->template_id);
        // Only an ok result sets the flag. After a failure the listener stays, so a later touch
        // asks again.
        h->RequestSubscribeMessage(ids, [](const engine::HostResult& r, const std::map<std::string, std::string>& result) {
            if (r.ok) {
                GameSdkConfig::state().subscribeMessageIsPoped = true;
                SubscribeMessageReport(result);
            } else {
                GameSdkCommon::DebugError("一次性订阅消息失败:" + GameSdkWechat::HostResultJson(r));
            }
        });
    });
}

// Fetches the templates that the touch listeners wait for; until this succeeds they ask for
// nothing.
void GameSdk::getSubscribeMessageData() {
    try {
        auto p = std::make_shared<GameSdkSubscribeMessageParam>();
        GameSdkRequest::Post(p->ToDictionary(), GameSdkConfig::GetRequestUrl(), [p](const std::string& text) {
            GameSdkResponse<GameSdkSubscribeSceneInfo> res;
            const GameSdkAnswer a = GameSdkResponseReader::Read(text, p->request_id, res);
            if (a == GameSdkAnswer::Unreadable)
                GameSdkCommon::DebugLogException(std::runtime_error("subscription answer is not JSON"));
            // Any other outcome leaves the templates already held in place.
            if (a == GameSdkAnswer::Read && res.ret == GameSdkResponseCode::CODE_SUCCESS && res.info)
                GameSdkConfig::state().subscribeMessage = res.info;
        });
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
    }
}

// Sends the player's choices as one JSON text in res_str; the answer isn't looked at.
void GameSdk::SubscribeMessageReport(const std::map<std::string, std::string>& result) {
    try {
        GameSdkSubscribeMessageResultParam p;
        p.res_str = SubscribeResultJson(result);
        GameSdkRequest::Post(p.ToDictionary(), GameSdkConfig::GetRequestUrl(), nullptr);
    } catch (const std::exception& e) {
        GameSdkCommon::DebugLogException(e);
    }
}

}  // namespace JX_GAME_SDK
