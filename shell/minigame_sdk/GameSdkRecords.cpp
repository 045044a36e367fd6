/*
 * Builds the text map that a request sends to the server. The base ToDictionary layers its entries
 * in order: the record's own fields, then device and login facts from the docking config, then the
 * launch query for names still free. The data report extends that map with a second set of names
 * for its role fields. The docking config is read at the time of the call, so login and device
 * facts have to be in place by then.
 */
#include "shell/minigame_sdk/GameSdkRecords.h"

#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"
#include "shell/sdk/core/JSONTree.h"
#include "shell/sdk/core/ZephNumberText.h"

namespace JX_GAME_SDK {
namespace {

std::string QueryJson(const std::map<std::string, std::string>& query) {
    ZephSDK::JSONTree tree = ZephSDK::JSONTree::Object();
    for (const auto& [k, v] : query) tree.AddNew(k, ZephSDK::JSONTree::String(v));
    return tree.ToString();
}

}  // namespace

const char* GameSdkLoginParam::CurrentLoginMethod() {
    return GameSdkDockingConfig::getSingleInstance().getEnv() == GameSdkDockingConfig::ENV_MOCK ? "testLogin" : "login";
}

GameSdkDictionary GameSdkBaseParam::ToDictionary() {
    // An id already set is kept, so a second call on the same record sends the same id.
    if (request_id.empty()) request_id = GameSdkCommon::GenerateRequestId();
    GameSdkDictionary d;
    // The method field travels as "do", and a value without text is sent as empty instead of being
    // left out.
    for (const ZephSDK::ZephProperty* p : zephClass().properties())
        d.Put(p->name == "method" ? "do" : p->name, ZephSDK::TextOf(p->get(*this)).value_or(""));

    const GameSdkDockingConfig& dc = GameSdkDockingConfig::getSingleInstance();
    const GameSdkLoginResponseInfo& login = dc.login();
    d.Put("config_id", dc.getWxAppId());
    d.Put("platform", dc.getPlatform());
    d.Put("os", dc.getOs());
    d.Put("model", dc.getModel());
    d.Put("device_brand", dc.getDeviceBrand());
    d.Put("devicebrand", dc.getDeviceBrand());
    d.Put("app_version", dc.getAppVersion());
    d.Put("access_token", login.access_token);
    d.Put("system_version", dc.getSystemVersion());
    d.Put("username", login.username);
    d.Put("openid", login.openid);
    d.Put("mtype", std::to_string(dc.getMtype()));
    d.Put("uuid", std::string(GameSdkConfig::DEFAULT_IMEI));
    d.Put("imei", std::string(GameSdkConfig::DEFAULT_IMEI));
    d.Put("sdk_version", std::string(GameSdkConfig::SDK_VERSION_NAME));
    d.Put("sdk_version_code", std::to_string(GameSdkConfig::SDK_VERSION_CODE));
    d.Put("appid", std::to_string(login.appid));
    d.Put("launchScene", dc.getLaunchScene());
    if (dc.enterOptionsGame) {
        const auto& query = dc.enterOptionsGame->query;
        // These two become entries of their own only when present; queryStr carries them again
        // with the whole query.
        for (const char* key : {"gdt_vid", "weixinadinfo"})
            if (auto it = query.find(key); it != query.end()) d.Put(key, it->second);
        d.Put("queryStr", QueryJson(query));
    }
    if (!dc.referrerInfo.empty()) d.Put("referrerInfo", dc.referrerInfo);
    if (!dc.shareTicket.empty()) d.Put("shareTicket", dc.shareTicket);
    const std::string storedUid = std::to_string(login.uid);
    // Only a negative uid is replaced: with login uid 42, -1 becomes "42", while the default 0
    // goes out as "0". A record without a uid field also gets "42".
    if (const std::string* uid = d.Find("uid")) {
        std::int64_t value = 0;
        if (ZephSDK::NumberText::ParseInt64(*uid, value) && value < 0) d.Put("uid", storedUid);
    } else {
        d.Put("uid", storedUid);
    }
    // A default is skipped when the launch query has the key, because the merge below then
    // supplies it. The first letter tells the two keys apart.
    for (const char* key : {"agent_id", "site_id"})
        if (!dc.launchQuery.contains(key))
            d.Put(key, std::to_string(key[0] == 'a' ? GameSdkDockingConfig::DEFAULT_AGENT_ID
                                                    : GameSdkDockingConfig::DEFAULT_SITE_ID));
    for (const auto& [k, v] : dc.launchQuery) d.PutIfAbsent(k, v);
    return d;
}

GameSdkDictionary GameSdkDataReportParam::ToDictionary() {
    GameSdkDictionary d = GameSdkBaseParam::ToDictionary();
    const GameSdkLoginResponseInfo& login = GameSdkDockingConfig::getSingleInstance().login();
    // A role_level of 12 leaves twice, as role_level from the base map and as roleLevel here;
    // names already in the map keep their value. The userid entry comes from the login, not from
    // this record's uid.
    d.PutIfAbsent("dataType", std::to_string(data_type));
    d.PutIfAbsent("serverID", server_id);
    d.PutIfAbsent("serverName", server_name);
    d.PutIfAbsent("userid", std::to_string(login.uid));
    d.PutIfAbsent("uname", login.username);
    d.PutIfAbsent("roleID", role_id);
    d.PutIfAbsent("roleName", role_name);
    d.PutIfAbsent("roleLevel", std::to_string(role_level));
    d.PutIfAbsent("moneyNum", std::to_string(role_currency));
    d.PutIfAbsent("additional_parameters", additional_parameters);
    d.PutIfAbsent("event_type", event_type);
    d.PutIfAbsent("role_create_time", std::to_string(role_create_time));
    d.PutIfAbsent("fight", std::to_string(fight));
    d.PutIfAbsent("role_career", role_career);
    d.PutIfAbsent("role_sex", std::to_string(role_sex));
    d.PutIfAbsent("vip_level", std::to_string(vip_level));
    d.PutIfAbsent("action", "UserInfo");
    return d;
}

}  // namespace JX_GAME_SDK
