/*
 * Guards the start of a payment and fetches its order id. A request passes the repeat check, then
 * on iOS the remote configuration, then PayGetOrder, which merges the order's data into the pay
 * parameter and hands it to the caller's continuation. Refusals and order failures answer the pay
 * call through DoCallback instead. The later steps run in callbacks that hold their own copy of
 * the parameter but a plain `this`, so the adapter must outlive them.
 */
#include "shell/sdk/facade/wechat/ZephPCWxMiniPlatformBase.h"

#include <cmath>

#include "engine/core/Time.h"
#include "shell/sdk/client/ZephInnerKey.h"
#include "shell/sdk/client/ZephOrderManager.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/core/ZephCode.h"
#include "shell/sdk/core/ZephInvoker.h"
#include "shell/sdk/facade/wechat/ChannelHelper.h"
#include "shell/sdk/facade/wechat/WxOtherApiAdapter.h"
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

namespace ZephSDK {

ZephPCWxMiniPlatformBase::ZephPCWxMiniPlatformBase() { ZephSDKClientPCImpl::Add(WxOtherApiAdapter::Create()); }

const AdapterClass& ZephPCWxMiniPlatformBase::Class() {
    static const AdapterClass c("ZephSDK.ZephPCWxMiniPlatformBase", &ZephPCAbsPlatformAdapter::Class(),
                                {ZEPH_API(ZephPCWxMiniPlatformBase, init)});
    return c;
}

// Adding 0.5 before floor rounds to the nearest millisecond: 1.2346 s becomes 1234.6, then 1235.1,
// then 1235.
std::int64_t ZephPCWxMiniPlatformBase::NowMs() {
    return static_cast<std::int64_t>(std::floor(engine::Time::state().realtimeSinceStartup * 1000.0 + 0.5));
}

void ZephPCWxMiniPlatformBase::LogCustom(const std::string& eventName, const std::string& eventValue) {
    ChannelHelper::LogCustom(eventName, eventValue);
}

std::string ZephPCWxMiniPlatformBase::ExceptionToMsg(const std::exception& e, std::string_view tag) {
    return ZephWxCommon::ExceptionToMsg(e, tag);
}

void ZephPCWxMiniPlatformBase::PayWithCheckCfgAndOrder(ZephParam& param, std::function<void(ZephParam&)> back) {
    ZephPCLog::LogAlways("invoke pay");
    LogCustom("pay_start", "param:" + param.toJson());
    const std::int64_t now = NowMs();
    // With a request accepted at 5000, one at 5999 is refused (999 < 1000) and one at 6000 passes.
    // A refusal does not move _lastPayMs, so repeated taps cannot extend the wait.
    if (_hasPaid && now - _lastPayMs < PAY_INTERVAL_MS) {
        LogCustom("pay_cancel", "reason:请不要频繁点击");
        DoCallback(param, -2, std::string("请不要频繁点击哦"), &param);
        return;
    }
    // Stamped before the configuration and order calls, so a second request is held off while they
    // run, and also after an order that failed quickly.
    _hasPaid = true;
    _lastPayMs = now;
    if (!ZephWxCommon::Instance().IsIos()) {
        PayGetOrder(param, std::move(back));
        return;
    }
    // The lookup gets a copy without the pay call's id and keep entries; the untouched parameter,
    // captured as `call`, still has them for the final DoCallback.
    ZephParam cfgCall(param);
    cfgCall.remove(ZephParam::KEY_ID);
    cfgCall.remove(ZephParam::KEY_KEEP);
    ZephWxCommon::Instance().Invoke(
        "getCfgData", &cfgCall, [this, call = param, back](std::int32_t, const ZephText&, const ZephText& data) mutable {
            const ZephParam answer{data};
            const ZephParam cfg{answer.get("cfgStr")};
            const ZephParam its{cfg.get("its")};
            // Only state 1 closes payment. A missing state reads as -1 and the order goes ahead;
            // the lookup's result code is not consulted.
            if (its.get<std::int32_t>("state", -1) != 1) {
                PayGetOrder(call, std::move(back));
                return;
            }
            ZephPCLog::Log("cfg close pay");
            LogCustom("pay_cancel", "reason:cfg_cancel|cfg:" + cfg.toJson());
            ZephWxCommon::Instance().ShowPayNotEnableDialog(call, [this, call](const std::string& msg) {
                DoCallback(call, -2, msg, nullptr);
            });
        });
}

void ZephPCWxMiniPlatformBase::PayGetOrder(const ZephParam& param, std::function<void(ZephParam&)> back) {
    ZephWxCommon::Instance().ShowLoading(std::string("正在下单.."));
    ZephOrderManager::Instance().GetOrderId(
        &param, [this, call = param, back](std::int32_t code, const ZephText& msg, const ZephText& dataStr) mutable {
            // Comes before the branch so that the loading sign goes away on success and on failure
            // alike.
            ZephWxCommon::Instance().HideLoading();
            const ZephParam data{dataStr};
            if (ZephCode::isSucc(code)) {
                // After the merge `call` holds both the request and the order, and answering the
                // pay call is left to `back`.
                call.from(&data);
                LogCustom("pay_order_succ", "order:" + call.get(ZephInnerKey::KEY_orderId).value_or(""));
                if (back) back(call);
                return;
            }
            LogCustom("pay_fail", "reason:order_fail|code:" + std::to_string(code) + "|msg:" + msg.value_or("") +
                                      "|dataStr:" + dataStr.value_or(""));
            DoCallback(call, code, msg, &data);
        });
}

}  // namespace ZephSDK
