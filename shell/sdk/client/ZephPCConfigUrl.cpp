/*
 * Works out which server addresses the SDK uses and keeps them in one process-wide state. The
 * first access fills it with the normal defaults from the settings; Init then picks the normal or
 * test set and lets the parameter override each address. The full paths are stored, not computed
 * on reading, so UpdateUrlPath must follow a change of either host.
 */
#include "shell/sdk/client/ZephPCConfigUrl.h"

#include "engine/core/Settings.h"
#include "engine/text/Str.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephInnerKey.h"
#include "shell/sdk/client/ZephPCUtil.h"

namespace ZephSDK {
namespace {

struct Defaults {
    std::string api, apiTest, sdk, sdkTest, push;
};

Defaults ReadDefaults() {
    const auto& s = engine::Settings::Current();
    return {s.GetString("sdk.zeph_api_host"), s.GetString("sdk.zeph_api_host_test"), s.GetString("sdk.zeph_sdk_host"),
            s.GetString("sdk.zeph_sdk_host_test"), s.GetString("sdk.yd_push_url")};
}

}  // namespace

ZephPCConfigUrl::State& ZephPCConfigUrl::state() {
    static State s;
    if (!s.loaded) {
        // Set before the work below, because UpdateUrlPath calls state() again; with the flag
        // still false that would recurse without end.
        s.loaded = true;
        const Defaults d = ReadDefaults();
        s.LOG_YD_URL = d.push;
        s.HOST_ZEPHAPI = d.api;
        s.HOST_ZEPHSDK = d.sdk;
        UpdateUrlPath();
    }
    return s;
}

const ZephPCConfigUrl::State& ZephPCConfigUrl::Urls() { return state(); }

// The fresh State has loaded == false, so the next access reads the settings again and drops what
// Init chose.
void ZephPCConfigUrl::ResetState() { state() = State(); }

void ZephPCConfigUrl::UpdateUrlPath() {
    State& s = state();
    s.ZEPH_INIT_URL = s.HOST_ZEPHAPI + "/sdk/api/init_info.php";
    s.ZEPH_ORDER_URL = s.HOST_ZEPHSDK + "/order/";
    s.ZEPH_ZEPHCFG_URL = s.HOST_ZEPHAPI + "/sdk/api/zephcfg.php";
}

bool ZephPCConfigUrl::IsTestServer(const ZephParam* param) {
    // Either source can switch the test servers on; a false in the parameter does not undo a true
    // in the global data.
    if (ZephGlobalData::Get(ZephInnerKey::KEY_isTestServer, false)) return true;
    return param != nullptr && param->get<bool>(ZephInnerKey::KEY_isTestServer, false);
}

std::string ZephPCConfigUrl::GetUrlFromParam(const ZephParam* param, std::string_view key, const std::string& defaultUrl) {
    if (param == nullptr) return defaultUrl;
    const ZephText v = param->get(key);
    if (ZephPCUtil::IsEmpty(v) || !engine::Str::StartsWith(*v, "http", engine::StringComparison::OrdinalIgnoreCase))
        return defaultUrl;
    return *v;
}

void ZephPCConfigUrl::PutInitParamUrlToGlobalIfNotEmpty(const ZephParam* param, std::string_view key) {
    if (param == nullptr) return;
    ZephGlobalData::PutIfNotEmpty(key, param->get(key));
}

void ZephPCConfigUrl::Init(const ZephParam* param) {
    State& s = state();
    const Defaults d = ReadDefaults();
    const bool test = IsTestServer(param);
    s.HOST_ZEPHAPI = GetUrlFromParam(param, test ? ZephInnerKey::KEY_zephapiHostTest : ZephInnerKey::KEY_zephapiHost,
                                     test ? d.apiTest : d.api);
    s.HOST_ZEPHSDK = GetUrlFromParam(param, test ? ZephInnerKey::KEY_zephsdkHostTest : ZephInnerKey::KEY_zephsdkHost,
                                     test ? d.sdkTest : d.sdk);
    // The push address has a test key but no test default, so d.push serves both cases.
    s.LOG_YD_URL = GetUrlFromParam(param, test ? ZephInnerKey::KEY_ydUrlTest : ZephInnerKey::KEY_ydUrl, d.push);
    UpdateUrlPath();
    // These two are handed over as given, without the "http" check that GetUrlFromParam makes.
    PutInitParamUrlToGlobalIfNotEmpty(param, ZephInnerKey::KEY_zephcfgUrl);
    PutInitParamUrlToGlobalIfNotEmpty(param, ZephInnerKey::KEY_initInfoUrl);
}

}  // namespace ZephSDK
