/*
 * Answers the SDK's init and login from the mini-game host: each takes the current host, starts an
 * asynchronous request and reports through DoCallback with 1 for success or -1 for failure. init
 * leaves the device facts in ZephGlobalData for other client code, such as the server-time query,
 * to read. login chains two requests, the host's code and then its exchange for an openid, and
 * once the host has answered it reports both to the caller and as a login state. The callbacks
 * hold a plain this, so the adapter has to outlive the requests it starts.
 */
#include "shell/sdk/client/ZephPCPlatformHost.h"

#include "engine/core/Settings.h"
#include "engine/bridge/MiniGameHost.h"
#include "shell/sdk/client/AdapterRegistry.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCRefUtil.h"
#include "shell/sdk/client/ZephPCUtil.h"
#include "shell/sdk/client/ZephSampleNet.h"
#include "shell/sdk/core/ZephBack.h"

namespace ZephSDK {

ZephPCPlatformHost::ZephPCPlatformHost() { SetPlatformInfo(std::string(PLATFORM_ID), std::string(PLATFORM_TAG)); }

const AdapterClass& ZephPCPlatformHost::Class() {
    // Built on the first call, so it exists however early in static initialisation it is asked
    // for.
    static const AdapterClass c("ZephSDK.ZephPCPlatformHost", &ZephPCAbsPlatformAdapter::Class(),
                                {ZEPH_API(ZephPCPlatformHost, init), ZEPH_API(ZephPCPlatformHost, login)});
    return c;
}

void ZephPCPlatformHost::init(ZephParam& param) {
    engine::MiniGameHost* host = engine::MiniGameHost::Current();
    if (host == nullptr) {
        DoCallback(param, -1, std::string("no mini-game host"), nullptr);
        return;
    }
    // The parameters are copied into call because param is only a reference and the answer may
    // come after it is gone.
    host->GetSystemInfo([this, call = param](const engine::HostResult& r, const engine::HostSystemInfo& info) {
        if (!r.ok) {
            DoCallback(call, -1, r.errMsg, nullptr);
            return;
        }
        ZephGlobalData::Put("deviceName", info.model);
        ZephGlobalData::Put("deviceType", info.platform);
        ZephGlobalData::Put("osVersion", info.system);
        ZephGlobalData::Put("screen", std::to_string(info.screenWidth) + "*" + std::to_string(info.screenHeight));
        ZephGlobalData::Put("langcode", info.language);
        // The host's own device id: made once and kept in its storage.
        engine::MiniGameHost* h = engine::MiniGameHost::Current();
        // No host, no stored entry and an empty entry all end as an empty text, which means a new
        // id is drawn.
        std::string deviceId = h ? h->GetStorageSync("zeph_device_id").value_or("") : std::string();
        if (deviceId.empty()) {
            deviceId = ZephPCUtil::RandomChars(16, true);
            if (h) h->SetStorageSync("zeph_device_id", deviceId);
        }
        ZephGlobalData::Put("deviceId", deviceId);
        // Then the WeChat start sequence with the channel attribution of the launch, when it is built in.
        if (ZephPCRefUtil::TryGetType("ZephSDK.ChannelHelper") == nullptr) {
            DoCallback(call, 1, std::string("init success"), nullptr);
            return;
        }
        // The sequence's own code and texts are ignored: however it ends, init is answered with 1.
        ZephBack answer = [this, call](std::int32_t, const ZephText&, const ZephText&) {
            DoCallback(call, 1, std::string("init success"), nullptr);
        };
        // The arguments travel as std::any, which does not convert, so the registered operation
        // must read back exactly a shared_ptr of ZephParam and a ZephBack.
        ZephPCRefUtil::InvokeStatic("ZephSDK.ChannelHelper", "InitForChannel",
                                    {std::make_shared<ZephParam>(call), std::move(answer)});
    });
}

void ZephPCPlatformHost::login(ZephParam& param) {
    engine::MiniGameHost* host = engine::MiniGameHost::Current();
    if (host == nullptr) {
        DoCallback(param, -1, std::string("no mini-game host"), nullptr);
        return;
    }
    host->Login({}, [this, call = param](const engine::HostResult& r, const engine::HostLoginResult& login) {
        if (!r.ok) {
            DoCallback(call, -1, r.errMsg, nullptr);
            DoCallbackLoginState(ZEPHCODE_LOGIN_STATE_LOGIN_FAIL, r.errMsg);
            return;
        }
        auto query = std::make_shared<ZephParam>();
        query->put("appid", engine::Settings::Current().GetString("minigame.app_id"));
        query->put("js_code", login.code);
        query->put("grant_type", std::string("authorization_code"));
        const std::string url = engine::Settings::Current().GetString("minigame.platform_url") + "/sns/jscode2session";
        ZephPCNetWrapper::Get(url, query, [this, call](std::int32_t code, const std::string& msg, const std::string& text) {
            const ZephParam session{ZephText(text)};
            const std::string openid = session.get("openid").value_or("");
            // Two kinds of failure meet here: a code other than 1 is the request itself and is
            // explained by msg, while code 1 without an openid is a refusal written in the body
            // and is explained by its errmsg.
            if (code != 1 || openid.empty()) {
                const std::string why = code != 1 ? msg : "login refused: " + session.get("errmsg").value_or("no openid");
                DoCallback(call, -1, why, nullptr);
                DoCallbackLoginState(ZEPHCODE_LOGIN_STATE_LOGIN_FAIL, why);
                return;
            }
            // The last six characters of the id, or all of a shorter one: "oAbC12345678" gives
            // "player_345678". The size check keeps the unsigned subtraction from wrapping round.
            const std::string name = "player_" + openid.substr(openid.size() > 6 ? openid.size() - 6 : 0);
            const ZephParam data = MakeLoginData(openid, name, nullptr);
            DoCallback(call, 1, std::string("login success"), &data);
            DoCallbackLoginState(ZEPHCODE_LOGIN_STATE_LOGIN_SUCC, "login success", openid, name, nullptr);
        });
    });
}

ZEPH_REGISTER_ADAPTER(ZephPCPlatformHost)

}  // namespace ZephSDK
