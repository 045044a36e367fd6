/*
 * Turns the publisher SDK's adapter calls into platform SDK calls and carries the outcomes back
 * through DoCallback or DoCallbackLoginState. init starts the WeChat channel first and the
 * platform SDK after it; the stored login then supplies the uid for payments and role reports.
 * Payments and shares take their values from the param, role reports from ZephGlobalData. Handlers
 * capture the param by value, because they can run after the caller's reference is gone.
 * getCfgDataInject rewrites the "its" section of the remote configuration with the platform's iOS
 * payment switch.
 */
#include "shell/minigame_sdk/ZephPCPlatformPomoMini.h"

#include "shell/minigame_sdk/GameSdk.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"
#include "shell/minigame_sdk/ZephConfigPomoMini.h"
#include "shell/sdk/client/AdapterRegistry.h"
#include "shell/sdk/client/ZephCfgManager.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephInnerKey.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/core/ZephNumberText.h"
#include "shell/sdk/facade/wechat/ChannelHelper.h"
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

namespace ZephSDK {
namespace {

using namespace JX_GAME_SDK;

// A missing key reads as empty text, so the checks below treat missing and empty alike.
std::string Text(const ZephParam& p, std::string_view key) { return p.get(key).value_or(""); }

// The camel-case key when it is not empty, else the snake-case one.
std::string Either(const ZephParam& p, std::string_view camel, std::string_view snake) {
    std::string v = Text(p, camel);
    return v.empty() ? Text(p, snake) : v;
}

int GlobalInt(std::string_view key, int fallback) {
    std::int32_t v = 0;
    return NumberText::ParseInt32(ZephGlobalData::Text(key), v) ? v : fallback;
}

GameSdkShareAppMessageParam ShareParam(const ZephParam& p) {
    GameSdkShareAppMessageParam s;
    s.title = Text(p, "title");
    s.share_ext = Either(p, "shareExt", "share_ext");
    s.image_url = Either(p, "imageUrl", "image_url");
    s.image_preview_url = Either(p, "imagePreviewUrl", "image_preview_url");
    return s;
}

}  // namespace

ZephPCPlatformPomoMini::ZephPCPlatformPomoMini() {
    SetPlatformInfo(ZephConfigPomoMini::zephpid(), std::string(ZephConfigPomoMini::zephptag));
}

const AdapterClass& ZephPCPlatformPomoMini::Class() {
    using A = ZephPCPlatformPomoMini;
    static const AdapterClass c(
        "ZephSDK.ZephPCPlatformPomoMini", &ZephPCWxMiniPlatformBase::Class(),
        {ZEPH_API(A, init), ZEPH_API(A, login), ZEPH_API(A, pay), ZEPH_API(A, Pay3rd), ZEPH_API(A, getCfgDataInject),
         ZEPH_API(A, logSelectServer), ZEPH_API(A, logCreateRole), ZEPH_API(A, logEnterGame), ZEPH_API(A, logRoleLevel),
         ZEPH_API(A, showExitDialog), ZEPH_API(A, release), ZEPH_API(A, shareAppMessageInjectByHand),
         ZEPH_API(A, pmShareAppMessage), ZEPH_API(A, initOnShareAppMessageInjectByHand), ZEPH_API(A, pmOnShareAppMessage),
         ZEPH_API(A, pmSendSms), ZEPH_API(A, pmBindPhone), ZEPH_API(A, pmServiceMessage)});
    return c;
}

// Success is answered from StartPlatformSdk, not here. The channel start's code and texts are
// ignored, so the platform SDK is started whatever they say.
void ZephPCPlatformPomoMini::init(ZephParam& param) {
    ZephPCLog::LogAlways("plat invoke init, v" + std::string(VERSION) + ", " + std::string(BUILD));
    try {
        // The WeChat start sequence with the launch's channel attribution (device facts, keep-screen-on,
        // share, remote configuration, the app-opening log), then the platform SDK's own start.
        ChannelHelper::Instance().InitForChannel(
            std::make_shared<ZephParam>(param), [this, call = param](std::int32_t, const ZephText&, const ZephText&) {
                StartPlatformSdk(call);
            });
    } catch (const std::exception& e) {
        DoCallback(param, -1, ExceptionToMsg(e, "init"), &param);
    }
}

void ZephPCPlatformPomoMini::StartPlatformSdk(const ZephParam& param) {
    try {
        ZephWxCommon& wx = ZephWxCommon::Instance();
        LogCustom("open", "launchOption:" + ChannelHelper::LaunchOptionsRecord(wx.GetLaunchOptions(), "launch").toJson());
        GameSdkInitParam sdkInit;
        // The default applies to a missing version; an empty one is passed on as it is. The app id
        // below falls back to the settings for an empty value too.
        sdkInit.app_version = param.get("appVersion").value_or("1.0");
        const std::string wxAppId = Text(param, "wxAppId");
        sdkInit.wx_appid = wxAppId.empty() ? ZephConfigPomoMini::wxAppid() : wxAppId;
        GameSdk::Init(sdkInit, std::string(GameSdkDockingConfig::ENV_PRODUCE), [this, call = param] {
            const ZephParam empty;
            DoCallback(call, 1, std::string("succ"), &empty);
        });
    } catch (const std::exception& e) {
        DoCallback(param, -1, ExceptionToMsg(e, "init"), &param);
    }
}

void ZephPCPlatformPomoMini::login(ZephParam&) {
    ZephPCLog::LogAlways("invoke login");
    LogCustom("login_start", "");
    try {
        GameSdk::Login(
            GameSdkLoginParam(),
            [this](const GameSdkLoginCallback& r) {
                // A platform success without a usable user id counts as a failed login: uid 0 is
                // reported as "uid is 0". The success state below therefore carries a uid of 1 or
                // more.
                if (r.uid < 1) {
                    LogCustom("login_fail", "msg:uid <= 0|ret:" + r.toJson());
                    DoCallbackLoginState(ZEPHCODE_LOGIN_STATE_LOGIN_FAIL, "uid is " + std::to_string(r.uid));
                    return;
                }
                auto ext = std::make_shared<ZephParam>();
                ext->put("nickname", r.nickname);
                ext->put("access_token", r.access_token);
                ext->put("bind_mobile", std::string(r.bind_mobile ? "true" : "false"));
                ext->put("head_img_url", r.head_img_url);
                ext->put("share_ext", r.share_ext);
                LogCustom("login_succ", "ret:" + r.toJson());
                DoCallbackLoginState(ZEPHCODE_LOGIN_STATE_LOGIN_SUCC, "succ", std::to_string(r.uid), "", ext);
            },
            [this](const GameSdkLoginCallback& r) {
                LogCustom("login_fail", "ret:" + r.toJson());
                DoCallbackLoginState(ZEPHCODE_LOGIN_STATE_LOGIN_FAIL, "fail");
            },
            nullptr);
    } catch (const std::exception& e) {
        DoCallbackLoginState(ZEPHCODE_LOGIN_STATE_LOGIN_FAIL, ExceptionToMsg(e, "login"));
    }
}

void ZephPCPlatformPomoMini::pay(ZephParam& param) {
    PayWithCheckCfgAndOrder(param, [this](ZephParam& withOrder) { Pay3rd(withOrder); });
}

void ZephPCPlatformPomoMini::Pay3rd(ZephParam& param) {
    try {
        const int price = param.get<std::int32_t>("price", 0);
        const int rate = param.get<std::int32_t>("rate", 10);
        const std::string serverId = Text(param, "serverId");
        const std::string roleId = Text(param, "roleId");
        std::string serverName = Text(param, "serverName");
        std::string roleName = Text(param, "roleName");
        // Missing names are built from the ids, so server "3" becomes "3服" and role "1001" becomes
        // "角色1001".
        if (serverName.empty()) serverName = serverId + "服";
        if (roleName.empty()) roleName = "角色" + roleId;
        const std::string productName = Text(param, "productName");
        const std::string productDesc = Text(param, "productDesc");

        GameSdkPayParam order;
        // The stored login wins over the param's uid, so the order belongs to the account that
        // logged in. The param is used when no positive uid is stored, and 0 when it has none
        // either.
        const int storedUid = GameSdkDockingConfig::getSingleInstance().login().uid;
        order.uid = storedUid > 0 ? storedUid : param.get<std::int32_t>("uid", 0);
        order.server_id = serverId;
        order.server_name = serverName;
        order.role_id = roleId;
        order.role_name = roleName;
        order.role_level = param.get<std::int32_t>("roleLevel", 1);
        order.role_currency = 0;
        order.product_id = Text(param, "productId");
        order.ext = Text(param, ZephInnerKey::KEY_callbackInfoWrap);
        order.amt = price;
        // The product is computed as int and has to fit: price 6 at the default rate 10 gives amt
        // 6 and game_fee 60.
        order.game_fee = price * rate;
        order.product_name = productName;
        order.product_desc = productDesc.empty() ? productName : productDesc;
        // The player's real outcome answers the call (paid, failed or cancelled), once.
        GameSdk::Pay(order, [this, call = param](const GameSdkPayCallback& outcome) {
            const std::string detail = "order:" + outcome.order_no + "|msg:" + outcome.msg;
            // Code 1 is paid, -2 is cancelled, and other codes, such as 0 or -5, are answered as
            // -1. An empty message is replaced by "cancel" or "fail", so the game still gets a
            // text.
            if (outcome.code == 1) {
                LogCustom("pay_succ", detail);
                DoCallback(call, 1, std::string("succ"), &call);
            } else if (outcome.code == -2) {
                LogCustom("pay_cancel", detail);
                DoCallback(call, -2, outcome.msg.empty() ? std::string("cancel") : outcome.msg, &call);
            } else {
                LogCustom("pay_fail", detail);
                DoCallback(call, -1, outcome.msg.empty() ? std::string("fail") : outcome.msg, &call);
            }
        });
    } catch (const std::exception& e) {
        DoCallback(param, -1, ExceptionToMsg(e, "pay"), nullptr);
    }
}

void ZephPCPlatformPomoMini::getCfgDataInject(ZephParam& param) {
    // -1 marks a level the caller did not give, which keeps a real level 0 distinct.
    const int paramLevel = param.get<std::int32_t>("roleLevel", -1);
    ZephCfgManager::Instance().GetCfg([this, call = param, paramLevel](std::int32_t code, const ZephText& msg,
                                                                      const ZephText& data) {
        const std::string cfgStr = data.value_or("");
        // The three ways out share this answer. It passes on the code and msg of the configuration
        // fetch, so a failed platform request does not show in them.
        auto answer = [this, call, code, msg](const std::string& cfg) {
            ZephParam out;
            out.put("cfgStr", cfg);
            DoCallback(call, code, msg, &out);
        };
        const ZephParam cfg{ZephText(cfgStr)};
        const ZephParam its{cfg.get("its")};
        // State 1 is the value written below when payment is not allowed. If the configuration
        // already says so, the platform is not asked and the text goes back unchanged. A missing
        // state reads as -1 and goes on.
        if (its.get<std::int32_t>("state", -1) == 1) {
            answer(cfgStr);
            return;
        }
        // If the platform cannot give its pay configuration, the fetched text is answered
        // unchanged.
        GameSdk::PayConfig(
            GameSdkPayConfigParam(),
            [this, answer, cfgStr, paramLevel](const GameSdkPayConfigCallback& pc) {
                // Worked out when the platform answers, so without a level in the param the one
                // then in the global data counts, or 0 if that does not parse.
                const int roleLevel = paramLevel >= 0 ? paramLevel : GlobalInt("roleLevel", 0);
                ZephPCLog::LogAlways("pmcfg: ios_recharge=" + std::string(pc.ios_recharge ? "True" : "False") +
                                     ", ios_level=" + std::to_string(pc.ios_level) +
                                     ", curRoleLevel=" + std::to_string(roleLevel));
                // Other systems are allowed outright; iOS needs both the switch and the level.
                // With ios_recharge on and ios_level 20, level 19 is refused and level 20 is
                // allowed.
                const bool allowed =
                    !ZephWxCommon::Instance().IsIos() || (pc.ios_recharge && roleLevel >= pc.ios_level);
                ZephParam cfgOut{ZephText(cfgStr)};
                auto section = std::make_shared<ZephParam>(cfgOut.get("its"));
                // The value is inverted: "0" means payment is allowed, "1" that it is not.
                section->put("state", std::string(allowed ? "0" : "1"));
                auto plat = std::make_shared<ZephParam>();
                plat->put("ios_recharge", std::string(pc.ios_recharge ? "true" : "false"));
                plat->put("ios_level", std::to_string(pc.ios_level));
                section->remove("platcfg");
                section->putObj("platcfg", std::static_pointer_cast<ZephEntity>(plat));
                section->put("cur_role_level", std::to_string(roleLevel));
                // The section was read from the configuration as text and goes back as an object,
                // with its other fields kept. The old value is removed first so that the object
                // takes its place.
                cfgOut.remove("its");
                cfgOut.putObj("its", std::static_pointer_cast<ZephEntity>(section));
                answer(cfgOut.toJson());
            },
            [answer, cfgStr](const GameSdkPayConfigCallback&) { answer(cfgStr); }, nullptr);
    });
}

void ZephPCPlatformPomoMini::showExitDialog(ZephParam& param) {
    DoCallback(param, ZEPHCODE_EXIT_DIALOG_SHOW_GAME_DIALOG, std::string(), nullptr);
}

void ZephPCPlatformPomoMini::release(ZephParam& param) {
    DoCallback(param, param.get<std::int32_t>("code", 1), param.get("msg").value_or(""), nullptr);
}

void ZephPCPlatformPomoMini::shareAppMessageInjectByHand(ZephParam& param) {
    // Overwrites any shareExt in the param. ShareParam reads shareExt before share_ext, so a
    // non-empty zephQuery wins; when it is empty, share_ext is used.
    param.put("shareExt", Text(param, "zephQuery"));
    pmShareAppMessage(param);
}

void ZephPCPlatformPomoMini::pmShareAppMessage(ZephParam& param) {
    GameSdk::ShareAppMessage(ShareParam(param));
    // Code 1 means that the share was requested, not that the player went through with it; the
    // message tells the game the same.
    DoCallback(param, 1, std::string("调用了分享，但不知道结果"), nullptr);
}

void ZephPCPlatformPomoMini::initOnShareAppMessageInjectByHand(ZephParam& param) {
    param.put("shareExt", Text(param, "zephQuery"));
    pmOnShareAppMessage(param);
}

void ZephPCPlatformPomoMini::pmOnShareAppMessage(ZephParam& param) {
    GameSdk::OnShareAppMessage(ShareParam(param));
    DoCallback(param, 1, std::string(), nullptr);
}

void ZephPCPlatformPomoMini::pmSendSms(ZephParam& param) {
    GameSdkSendSmsParam p;
    p.phone = Text(param, "phone");
    if (p.phone.empty()) {
        DoCallback(param, -1, std::string("phone is empty"), nullptr);
        return;
    }
    GameSdk::SendSms(
        p, [this, param](const GameSdkSendSmsCallback&) { DoCallback(param, 1, std::string("succ"), nullptr); },
        [this, param](const GameSdkSendSmsCallback&) { DoCallback(param, -1, std::string("fail"), nullptr); }, nullptr);
}

void ZephPCPlatformPomoMini::pmBindPhone(ZephParam& param) {
    GameSdkBindPhoneParam p;
    p.phone = Text(param, "phone");
    p.code = Text(param, "code");
    // Both values are required before a request is made. The phone is tested first for the
    // message, so with both missing the game is told "phone is empty".
    if (p.phone.empty() || p.code.empty()) {
        DoCallback(param, -1, std::string(p.phone.empty() ? "phone is empty" : "code is empty"), nullptr);
        return;
    }
    GameSdk::BindPhone(
        p, [this, param](const GameSdkBindPhoneCallback&) { DoCallback(param, 1, std::string("succ"), nullptr); },
        [this, param](const GameSdkBindPhoneCallback&) { DoCallback(param, -1, std::string("fail"), nullptr); }, nullptr);
}

void ZephPCPlatformPomoMini::pmServiceMessage(ZephParam& param) {
    GameSdk::ServiceMessage(
        GameSdkServiceMessageParam(),
        [this, param](const GameSdkServiceMessageCallback&) { DoCallback(param, 1, std::string("succ"), nullptr); },
        [this, param](const GameSdkServiceMessageCallback&) { DoCallback(param, -1, std::string("fail"), nullptr); },
        nullptr);
}

// dataType is 1 for server selection, 2 for role creation, 3 for entering the game and 4 for the
// role level. The role facts come from the global data, not from the log call's param, so they
// must be stored there beforehand. A level that does not parse is sent as 0, and no answer goes
// back to the caller.
void ZephPCPlatformPomoMini::RoleDataReport(int dataType) {
    GameSdkDataReportParam r;
    r.data_type = dataType;
    r.uid = GameSdkDockingConfig::getSingleInstance().login().uid;
    r.server_id = ZephGlobalData::Text("serverId");
    r.server_name = ZephGlobalData::Text("serverName");
    r.role_id = ZephGlobalData::Text("roleId");
    r.role_name = ZephGlobalData::Text("roleName");
    r.role_level = GlobalInt("roleLevel", 0);
    r.role_currency = 0;
    GameSdk::DataReport(r);
}

ZEPH_REGISTER_ADAPTER(ZephPCPlatformPomoMini)

}  // namespace ZephSDK
