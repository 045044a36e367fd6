/*
 * Takes an order through one of three payment paths and reports an outcome code to the caller. For
 * picks the path object; pay stores the order and the callback, then runs the path's dealPay,
 * which asks the WeChat host to act. The host's answer arrives in a lambda that owns the path
 * through shared_from_this, so a path must be held by a shared_ptr. Only the Midas path makes a
 * further server call, in midasCallback, before it reports success.
 */
#include "shell/minigame_sdk/GameSdkPay.h"

#include "engine/bridge/MiniGameHost.h"
#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"
#include "shell/minigame_sdk/GameSdkRequest.h"
#include "shell/minigame_sdk/GameSdkResponse.h"
#include "shell/minigame_sdk/GameSdkWechat.h"
#include "shell/sdk/core/JSONTree.h"
#include "shell/sdk/core/ZephNumberText.h"
#include "shell/sdk/facade/wechat/WxHost.h"

namespace JX_GAME_SDK {
namespace {

constexpr int kPaid = 1, kFailed = -1, kCancelled = -2;

// A cancellation is recognised only by this lower-case substring: an errMsg such as "fail cancel"
// leads to -2, any other failure to -1.
bool IsCancel(const engine::HostResult& r) { return r.errMsg.find("cancel") != std::string::npos; }

int IntOf(const ZephParam& p, std::string_view key, int fallback) { return p.get<std::int32_t>(key, fallback); }

}  // namespace

std::shared_ptr<GameSdkPayBase> GameSdkPayBase::For(const std::string& payType) {
    switch (GameSdkConfig::PayTypeOf(payType)) {
        case GameSdkConfig::PAY_TYPE::w_gzh: return std::make_shared<GameSdkPayGzh>();
        case GameSdkConfig::PAY_TYPE::w_xcx: return std::make_shared<GameSdkPayXcx>();
        case GameSdkConfig::PAY_TYPE::midas: break;
    }
    // The midas case breaks out of the switch to here, as would a value without a case of its own.
    return std::make_shared<GameSdkPayMidas>();
}

void GameSdkPayBase::pay(std::shared_ptr<GameSdkPayResponseInfo> info, GameSdkPayDone done) {
    GameSdkPayResponseInfo_ = std::move(info);
    // The paths read the order without a null check, so a missing one becomes an empty record with
    // an empty order_no and amt 0.
    if (!GameSdkPayResponseInfo_) GameSdkPayResponseInfo_ = std::make_shared<GameSdkPayResponseInfo>();
    done_ = std::move(done);
    dealPay();
}

void GameSdkPayBase::Done(int code, const std::string& msg) {
    if (!done_) return;
    GameSdkPayCallback cb;
    cb.code = code;
    cb.msg = msg;
    cb.order_no = GameSdkPayResponseInfo_->order_no;
    // Emptied before the call, so a Done made from inside the callback finds nothing to report and
    // returns at the top.
    auto back = std::move(done_);
    done_ = nullptr;
    back(cb);
}

void GameSdkPayMidas::dealPay() {
    engine::HostPaymentOptions o;
    o.mode = "game";
    o.currencyType = "CNY";
    o.platform = GameSdkDockingConfig::getSingleInstance().getPlatform();
    o.outTradeNo = GameSdkPayResponseInfo_->order_no;
    // Without a config, or for keys it lacks, the host option defaults stay in force.
    if (const auto& cfg = GameSdkPayResponseInfo_->midas_pay_config) {
        o.buyQuantity = IntOf(*cfg, "buyQuantity", o.buyQuantity);
        o.offerId = cfg->get("offerId").value_or(o.offerId);
        o.env = IntOf(*cfg, "env", o.env);
        o.zoneId = cfg->get("zoneId").value_or(o.zoneId);
    }
    // The request holds this path alive until the host answers.
    auto self = std::static_pointer_cast<GameSdkPayMidas>(shared_from_this());
    ZephSDK::WxHost().RequestMidasPayment(o, [self](const engine::HostResult& r) {
        if (r.ok) {
            // Host success isn't reported yet: the server is told first, and its answer decides
            // between 1 and -1.
            self->midasCallback();
        } else {
            GameSdkCommon::DebugError("米大师回调失败" + GameSdkWechat::HostResultJson(r));
            self->Done(IsCancel(r) ? kCancelled : kFailed, r.errMsg);
        }
        GameSdkCommon::DebugLog("米大师回调完成" + GameSdkWechat::HostResultJson(r));
    });
}

void GameSdkPayMidas::midasCallback() {
    auto self = std::static_pointer_cast<GameSdkPayMidas>(shared_from_this());
    try {
        auto param = std::make_shared<GameSdkPayCallbackParam>();
        param->amt = GameSdkPayResponseInfo_->amt;
        param->order_no = GameSdkPayResponseInfo_->order_no;
        // ToDictionary fills param's request_id, and the lambda keeps param so that Read gets that
        // same id to compare with the answer.
        GameSdkRequest::Post(param->ToDictionary(), GameSdkConfig::GetRequestUrl(), [self, param](const std::string& text) {
            GameSdkResponse<GameSdkBaseResponseInfo> res;
            switch (GameSdkResponseReader::Read(text, param->request_id, res)) {
                case GameSdkAnswer::Empty:
                case GameSdkAnswer::Refused: {
                    const std::string tip = GameSdkConfig::getPayErrorTip("远程返回为空");
                    GameSdkWechat::PayModal(tip);
                    self->Done(kFailed, tip);
                    return;
                }
                case GameSdkAnswer::Unreadable:
                    self->Done(kFailed, "unreadable answer");
                    return;
                case GameSdkAnswer::Read:
                    GameSdkWechat::PayModal(res.msg);
                    // A readable answer can still turn the payment down: only CODE_SUCCESS in ret
                    // counts as paid.
                    self->Done(res.ret == GameSdkResponseCode::CODE_SUCCESS ? kPaid : kFailed, res.msg);
                    return;
            }
        });
    } catch (const std::exception& e) {
        // Reached when building or handing over the request throws, for example when Post finds no
        // request holder; without this the caller would get no outcome.
        GameSdkCommon::DebugLogException(e);
        const std::string tip = GameSdkConfig::getPayErrorTip(e.what());
        GameSdkWechat::PayModal(tip);
        Done(kFailed, tip);
    }
}

void GameSdkPayGzh::dealPay() {
    const auto& cfg = GameSdkPayResponseInfo_->gzh_pay_config;
    if (!cfg) {
        const std::string tip = GameSdkConfig::getPayErrorTip("公众号支付配置为空");
        GameSdkWechat::PayModal(tip);
        Done(kFailed, tip);
        return;
    }
    engine::HostCustomerServiceOptions o;
    o.sessionFrom = cfg->get("sessionFrom").value_or("");
    o.showMessageCard = cfg->get<bool>("showMessageCard", false);
    o.sendMessageImg = cfg->get("sendMessageImg").value_or("");
    o.sendMessageTitle = cfg->get("sendMessageTitle").value_or("");
    o.sendMessagePath = cfg->get("sendMessagePath").value_or("");
    auto self = shared_from_this();
    ZephSDK::WxHost().OpenCustomerServiceConversation(o, [self](const engine::HostResult& r) {
        if (r.ok) {
            const std::string tip = "如果客服无法推送订单，则向客服回复任何消息并重试。";
            GameSdkWechat::PayModal(tip);
            // Code 1 here means that the chat was opened; whether the order is then paid there
            // isn't observed by this path.
            self->Done(kPaid, tip);
            return;
        }
        const std::string tip = GameSdkConfig::getPayErrorTip(r.errMsg);
        GameSdkWechat::PayModal(tip);
        self->Done(IsCancel(r) ? kCancelled : kFailed, tip);
    });
}

void GameSdkPayXcx::dealPay() {
    const auto& cfg = GameSdkPayResponseInfo_->xcx_pay_config;
    // Leaves through pay to its caller, before the host is asked.
    if (!cfg) throw std::runtime_error("xcx_pay_config is empty");
    engine::HostNavigateOptions o;
    // Keys missing from the config keep the defaults of HostNavigateOptions.
    if (auto v = cfg->get("xcxAppid")) o.appId = *v;
    if (auto v = cfg->get("path")) o.path = *v;
    if (auto v = cfg->get("envVersion")) o.envVersion = *v;
    // Every entry of "extraData" as text.
    if (auto extra = cfg->getObjAs<ZephParam>("extraData")) {
        ZephSDK::JSONTree t = ZephSDK::JSONTree::Object();
        // An entry with a null value becomes an empty string, so its key is still passed on.
        for (const auto& [k, v] : extra->getDictionary()) t.Add(k, ZephSDK::JSONTree::String(v.value_or("")));
        o.extraData = t.ToString();
    }
    auto self = shared_from_this();
    ZephSDK::WxHost().NavigateToMiniProgram(o, [self](const engine::HostResult& r) {
        if (!r.ok) GameSdkCommon::DebugError("navigateToMiniProgram: " + r.errMsg);
        // Code 1 means that the jump was made, not that the order was paid there.
        self->Done(r.ok ? kPaid : IsCancel(r) ? kCancelled : kFailed, r.errMsg);
    });
}

}  // namespace JX_GAME_SDK
