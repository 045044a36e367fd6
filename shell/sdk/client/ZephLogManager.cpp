/*
 * Turns game events into signed GET requests. Each public Log method hands its Kind to Event,
 * which checks the kind's switch, stores values to the global data where the kind asks for it, and
 * picks the query values by the key table. SendLog then applies the common switch, and SendLogReal
 * adds the device values, signs and sends. Values stored by one event can fill gaps in later ones
 * through the rows that fall back to the global data. A call stopped on the way is still answered,
 * with a code that tells where.
 */
#include "shell/sdk/client/ZephLogManager.h"

#include "engine/core/Settings.h"
#include "shell/sdk/client/ZephConfigAll.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCConfigUrl.h"
#include "shell/sdk/client/ZephPCTimeManager.h"
#include "shell/sdk/client/ZephPCUtil.h"
#include "shell/sdk/client/ZephSampleNet.h"

namespace ZephSDK {

// Event reads nothing else about a kind, so a new event needs only a row table and a Log method.
// In the rows the first name goes into the query, the second is looked up in the parameter and the
// global data.
struct ZephLogManager::Kind {
    std::string_view topicSetting;  // settings key of the topic id; empty: the kind has none
    std::string_view switchKey;     // global switch that suppresses the kind; empty: none
    bool storesToGlobal;
    std::vector<KeyRow> rows;
};

namespace {

using Row = ZephLogManager::KeyRow;

// With no rows, this event carries only what FillCommonParam adds.
const ZephLogManager::Kind kOpenApp{"sdk.yd_topic_open_app", "__d_yd_open_app_log__", false, {}};
// Neither row falls back, so the account must come with the call itself. Storing it is what lets
// the later kinds find uid and userName when their own parameter lacks them.
const ZephLogManager::Kind kLoginFinish{"sdk.yd_topic_login_finish", "__d_yd_login_finish_log__", true,
                                        {{"uid", "uid", false}, {"username", "userName", false}}};
// The server and role rows take only what the call gives, even if an older value is stored; uid
// and userName may come from an earlier event.
const ZephLogManager::Kind kSelectServer{"sdk.yd_topic_select_server", "__d_yd_select_server_log__", true,
                                         {{"server", "serverId", false}, {"rolelevel", "roleLevel", false},
                                          {"servername", "serverName", false}, {"uid", "uid", true},
                                          {"username", "userName", true}}};
const ZephLogManager::Kind kCreateRole{"sdk.yd_topic_create_role", "__d_yd_create_role_log__", true,
                                       {{"roleid", "roleId", false}, {"rolename", "roleName", false},
                                        {"server", "serverId", false}, {"servername", "serverName", false},
                                        {"uid", "uid", true}, {"username", "userName", true}}};
const ZephLogManager::Kind kRoleLevel{"sdk.yd_topic_role_level", "__d_yd_role_level_log__", true,
                                      {{"rolelevel", "roleLevel", false}, {"server", "serverId", false},
                                       {"roleid", "roleId", false}, {"rolename", "roleName", false},
                                       {"uid", "uid", true}, {"username", "userName", true}}};
// The enter-game event has no topic at the collection service: it stores its values and is never sent.
const ZephLogManager::Kind kEnterGame{"", "__d_yd_enter_game_log__", true,
                                      {{"roleid", "roleId", false}, {"rolename", "roleName", false},
                                       {"server", "serverId", false}, {"servername", "serverName", false},
                                       {"uid", "uid", true}, {"username", "userName", true}}};
// Role and server values may come from earlier events, but the three event rows must not, or a
// call without them would repeat stale ones. Nothing is stored, and no switch of its own
// suppresses this kind.
const ZephLogManager::Kind kCustomEvent{"sdk.yd_topic_custom_event", "", false,
                                        {{"username", "userName", true}, {"roleid", "roleId", true},
                                         {"rolename", "roleName", true}, {"server", "serverId", true},
                                         {"servername", "serverName", true}, {"event", "event", false},
                                         {"eventname", "eventName", false}, {"eventvalue", "eventValue", false},
                                         {"uid", "uid", true}}};
// Here the value travels as "event_value" on both sides, unlike the custom event's "eventValue"
// and "eventvalue".
const ZephLogManager::Kind kGameEvent{"sdk.yd_topic_game_event", "", false,
                                      {{"username", "userName", true}, {"roleid", "roleId", true},
                                       {"rolename", "roleName", true}, {"server", "serverId", true},
                                       {"servername", "serverName", true}, {"event", "event", false},
                                       {"event_value", "event_value", false}, {"uid", "uid", true}}};

// Lets the callers below pass a null callback without testing it each time.
void Answer(const ZephBack& back, std::int32_t code, const ZephText& msg, const ZephText& data) {
    if (back) back(code, msg, data);
}

}  // namespace

ZephLogManager& ZephLogManager::Instance() {
    static ZephLogManager _instance;
    return _instance;
}

// May be the first event of a run, so it starts the set-up itself; the address set-up has then run
// before SendLogReal reads the service address.
void ZephLogManager::LogOpenApp(const ZephParam* param, ZephBack back) {
    if (!ZephConfigAll::Instance().HasLoad) ZephConfigAll::Instance().Load(nullptr);
    Event(kOpenApp, param, std::move(back));
}
void ZephLogManager::LogLoginFinish(const ZephParam* p, ZephBack b) { Event(kLoginFinish, p, std::move(b)); }
void ZephLogManager::LogSelectServer(const ZephParam* p, ZephBack b) { Event(kSelectServer, p, std::move(b)); }
void ZephLogManager::LogCreateRole(const ZephParam* p, ZephBack b) { Event(kCreateRole, p, std::move(b)); }
void ZephLogManager::LogRoleLevel(const ZephParam* p, ZephBack b) { Event(kRoleLevel, p, std::move(b)); }
void ZephLogManager::LogEnterGame(const ZephParam* p, ZephBack b) { Event(kEnterGame, p, std::move(b)); }
void ZephLogManager::LogCustomEvent(const ZephParam* p, ZephBack b) { Event(kCustomEvent, p, std::move(b)); }
void ZephLogManager::LogGameEvent(const ZephParam* p, ZephBack b) { Event(kGameEvent, p, std::move(b)); }

void ZephLogManager::Event(const Kind& kind, const ZephParam* param, ZephBack back) {
    // A suppressed event is answered with 1, as a success, and returns before the store step, so
    // it leaves the global data and the once-only extras untouched.
    if (!kind.switchKey.empty() && ZephGlobalData::Get(kind.switchKey, false)) {
        Answer(back, 1, std::string("cfg cancel"), std::string());
        return;
    }
    if (kind.storesToGlobal) CheckAndSetToGlobalData(param, kind.rows);
    const std::string tid =
        kind.topicSetting.empty() ? std::string() : engine::Settings::Current().GetString(kind.topicSetting);
    SendLog(PickParam(param, kind.rows), tid, std::move(back));
}

void ZephLogManager::AddGlobalExtraData(std::string_view key, const ZephText& val) {
    if (key.empty()) return;
    if (val) _extraGlobalData.put(key, val);
    else _extraGlobalData.remove(key);
}

void ZephLogManager::AddOnceExtraData(std::string_view key, const ZephText& val) {
    if (key.empty()) return;
    if (val) _extraOnceData.put(key, val);
    else _extraOnceData.remove(key);
}

// For kSelectServer and a parameter holding only serverId "7", "server" becomes "7", "uid" and
// "username" come from the global data, and "rolelevel" and "servername" are put as null. A null
// parameter is allowed: then only the rows that fall back can have a value.
ZephParam ZephLogManager::PickParam(const ZephParam* param, const std::vector<KeyRow>& keys) {
    ZephParam out;
    for (const auto& row : keys) {
        ZephText v = param ? param->get(row.paramKey) : std::nullopt;
        if (row.fallbackToGlobal && ZephPCUtil::IsEmpty(v)) v = ZephGlobalData::Get(row.paramKey);
        out.put(row.queryKey, v);
    }
    return out;
}

// Empty values are skipped, so an event that leaves out a field does not erase what an earlier one
// stored.
void ZephLogManager::CheckAndSetToGlobalData(const ZephParam* param, const std::vector<KeyRow>& keys) {
    if (param == nullptr) return;
    for (const auto& row : keys) ZephGlobalData::PutIfNotEmpty(row.paramKey, param->get(row.paramKey));
}

// The order of the puts sets the precedence: on a shared key a global extra replaces a device or
// event value, and a once-only extra replaces both.
void ZephLogManager::FillCommonParam(ZephParam& param) {
    for (const auto& [q, g] : {std::pair{"osid", "osId"}, {"os", "os"}, {"osver", "osVersion"}, {"did", "deviceId"},
                               {"gameid", "zephgid"}, {"pt", "zephpid"}, {"appver", "appVersion"},
                               {"sdkver", "sdkVersion"}, {"dev", "deviceName"}, {"devtype", "deviceType"},
                               {"screen", "screen"}, {"mno", "operatorName"}, {"nm", "networkName"}})
        param.put(q, ZephGlobalData::Get(g));
    // "0" stands in only for a null value; an empty string is sent as it is.
    for (const char* k : {"cid", "oid", "aid"}) param.put(k, ZephGlobalData::Get(k).value_or("0"));
    param.put("rid", ZephGlobalData::Get("rid"));
    param.put("ip", std::string());
    for (const auto& [k, v] : _extraGlobalData.getDictionary()) param.put(k, v);
    for (const auto& [k, v] : _extraOnceData.getDictionary()) param.put(k, v);
    // Cleared as soon as they are merged, so the once-only extras serve a single call of this
    // method.
    _extraOnceData = ZephParam();
}

void ZephLogManager::SendLog(ZephParam dataParam, const std::string& tid, ZephBack back) {
    // This switch stops every kind. Unlike a kind's own switch it answers -2 with null data, and
    // it acts after Event has stored its values.
    if (ZephGlobalData::Get("__d_yd_log__", false)) {
        Answer(back, -2, std::string("config cancel..."), std::nullopt);
        return;
    }
    SendLogReal(std::move(dataParam), tid, std::move(back));
}

void ZephLogManager::SendLogReal(ZephParam dataParam, const std::string& tid, ZephBack back) {
    // Must come before the check below, since "gameid" is filled in here and is not in any key
    // table.
    FillCommonParam(dataParam);
    if (ZephPCUtil::IsEmpty(dataParam.get("gameid"))) {
        Answer(back, -1, std::string("no gameid"), std::string());
        return;
    }
    // Kinds without a topic end here with 1: enter-game has already stored its values in Event,
    // which is all it has to do.
    if (tid.empty()) {
        Answer(back, 1, std::string("tid is empty, not support"), std::string());
        return;
    }
    // One text serves as "rectime", in the signature and as the "t" of the query; reading the
    // clock again could give another second and break the match.
    const std::string t = std::to_string(ZephPCTimeManager::Instance().GetServerSeconds());
    dataParam.put("rectime", t);
    // Serialized once, after the last put. The signature covers exactly this text, before
    // escaping, so a value added later would be neither signed nor sent.
    const std::string data = dataParam.toJson();
    // The push service's signing secret is a setting and never logged.
    const std::string sign =
        ZephPCUtil::MD5(engine::Settings::Current().GetString("sdk.yd_push_secret") + t + data);
    // The project id and topic come from configuration; they are escaped too, so neither can add members.
    const std::string url = ZephPCConfigUrl::Urls().LOG_YD_URL +
                            "?projectid=" + ZephPCUtil::UrlEncode(ZephGlobalData::Get("projectId")) +
                            "&tid=" + ZephPCUtil::UrlEncode(tid) + "&t=" + t + "&sign=" + sign +
                            "&data=" + ZephPCUtil::UrlEncode(data);
    // Captures only the callback, so the answer does not depend on the manager or the parameter
    // still being there.
    ZephPCNetWrapper::Get(url, nullptr, [back](std::int32_t code, const std::string& msg, const std::string& text) {
        if (code != 1) {
            Answer(back, code, msg, std::string("{\"msg\":\"net err\"}"));
            return;
        }
        const ZephParam body{ZephText(text)};
        const auto meta = body.getObjAs<ZephParam>("meta");
        // A body without "meta", or a "meta" without a code, counts as -1 and so as a failure.
        const std::int32_t metaCode = meta ? meta->get<std::int32_t>("code", -1) : -1;
        const ZephText metaMsg = meta ? meta->get("msg") : std::nullopt;
        ZephParam data;
        data.put("code", std::to_string(metaCode));
        data.put("msg", metaMsg);
        // The service's 0 becomes the SDK's 1, and any other code becomes -1. With a meta code of
        // 3 the caller gets -1, while the data still carries "3".
        Answer(back, metaCode == 0 ? 1 : -1, metaMsg, data.toJson());
    });
}

}  // namespace ZephSDK
