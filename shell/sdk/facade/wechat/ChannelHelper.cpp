/*
 * Runs the WeChat start sequence and keeps the channel attribution. InitForChannel starts the host
 * SDK, fills the global data, installs the listeners, reads the launch options through
 * UpdateChannelInfo and hands the first launch's record to GetRealCAO, whose continuation loads
 * the config, logs the app open and answers the caller. Returns to the game arrive through the
 * onShow listener and run UpdateChannelInfo again. The steps share the global data and the saved
 * keys, so their order matters: attribution is settled before the open log reads it.
 */
#include "shell/sdk/facade/wechat/ChannelHelper.h"

#include "engine/core/Settings.h"
#include "engine/text/Str.h"
#include "engine/text/Utf8.h"
#include "shell/sdk/client/ZephConfigAll.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephLogManager.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCRefUtil.h"
#include "shell/sdk/client/ZephPCUtil.h"
#include "shell/sdk/client/ZephSampleNet.h"
#include "shell/sdk/facade/wechat/ChannelQuery.h"
#include "shell/sdk/facade/wechat/WxHost.h"
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

namespace ZephSDK {
namespace {

using engine::Str;

void Always(const std::exception& e) { ZephPCLog::LogAlways("Error: " + ZephWxCommon::ExceptionToMsg(e, {})); }

const auto kIgnore = [](std::int32_t, const ZephText&, const ZephText&) {};

std::string Key(std::string_view k) { return std::string(k); }

// The host's own platform adapter (in the client, below this folder) runs the start sequence by name.
[[maybe_unused]] const bool registered = [] {
    // args holds the shared ZephParam at 0 and the ZephBack at 1, in exactly these types: any_cast
    // throws on another type and at() on a missing entry.
    ZephPCRefUtil::Register("ZephSDK.ChannelHelper").operations["InitForChannel"] =
        [](void*, std::vector<std::any>& args) -> std::any {
        ChannelHelper::Instance().InitForChannel(std::any_cast<std::shared_ptr<ZephParam>>(args.at(0)),
                                                 std::any_cast<ZephBack>(args.at(1)));
        return {};
    };
    return true;
}();

}  // namespace

// Takes the listeners off the host before the state is replaced, because their ids are kept only
// there. The fresh instance has its ids at 0, so InstallListeners registers again.
void ChannelHelper::ResetState() {
    engine::MiniGameHost* host = engine::MiniGameHost::Current();
    ChannelHelper& self = Instance();
    for (engine::HostListenerId id : {self._onShow, self._onHide, self._onNetwork})
        if (id != 0 && host != nullptr) host->Off(id);
    self = ChannelHelper();
}

// Puts the ids saved from an earlier GetRealCAO answer back into the global data; an empty saved
// id leaves the global as it is.
void ChannelHelper::PutCachedIds() {
    ZephWxCommon& wx = ZephWxCommon::Instance();
    for (const auto& [global, key] : {std::pair{"cid", SAVE_KEY_CID}, {"aid", SAVE_KEY_AID}, {"oid", SAVE_KEY_OID}})
        ZephGlobalData::PutIfNotEmpty(global, wx.GetSaveKey(Key(key), {}));
}

ZephParam ChannelHelper::LaunchOptionsRecord(const engine::HostLaunchOptions& res, std::string_view from) {
    // Host texts reach the record's JSON; a stray byte must not make the whole query unreadable later.
    ZephParam query;
    for (const auto& [k, v] : res.query) query.put(engine::utf8::ToValid(k), engine::utf8::ToValid(v));
    ZephParam referrer;
    if (!res.referrerAppId.empty()) referrer.put("appId", res.referrerAppId);
    if (!res.referrerExtraData.empty()) referrer.put("extraData", res.referrerExtraData);
    ZephParam record;
    // An empty query is stored as empty text, not as a JSON object; QueryOf reads that as no
    // query.
    record.put("queryRaw", res.query.empty() ? std::string() : query.toJson());
    record.put("referrerInfoRaw", referrer.toJson());
    record.put("scene", std::to_string(res.scene));
    record.put("shareTicket", res.shareTicket);
    record.put("from", std::string(from));
    return record;
}

// Saves the uid for the next start, where InitForChannel puts it into the global data, and returns
// the one saved before, so the caller can see a change of user.
std::string ChannelHelper::UpdateUid(const std::string& uid) {
    ZephWxCommon& wx = ZephWxCommon::Instance();
    std::string last = wx.GetSaveKey(Key(SAVE_KEY_OPEN_ID), {});
    wx.SetSaveKey(Key(SAVE_KEY_OPEN_ID), uid);
    return last;
}

void ChannelHelper::UpdateOpenId(const std::string& openid) {
    if (!openid.empty()) ZephLogManager::Instance().AddGlobalExtraData(KEY_rawlog3, openid);
}

// Adds the media source as the last "|" part: with mediaSource "tt", the value "a:1" becomes
// "a:1|mediaSource:tt", and an empty value becomes "mediaSource:tt" without a leading bar.
void ChannelHelper::LogCustom(const std::string& eventName, std::string eventValue) {
    const std::string media = ZephGlobalData::Text(KEY_mediaSource);
    if (!media.empty()) {
        if (!eventValue.empty()) eventValue += "|";
        eventValue += "mediaSource:" + media;
    }
    ZephWxCommon::LogCustom(eventName, eventValue);
}

// The globals come from the first launch's record, not from this one: a player stored with cid 5
// who returns by a link with cid 9 keeps 5. This launch's options stand in as the first only when
// none is stored or the stored one cannot be parsed.
ZephParam ChannelHelper::UpdateChannelInfo(const engine::HostLaunchOptions& res, std::string_view from) {
    ZephWxCommon& wx = ZephWxCommon::Instance();
    const ZephParam current = LaunchOptionsRecord(res, from);
    const std::string stored = wx.GetSaveKey(Key(SAVE_KEY_FIRST_LAUNCH_OPTION), {});
    bool firstLaunch = stored.empty();
    ZephParam first = current;
    if (!firstLaunch) {
        try {
            first = ZephParam(ZephText(stored));
        } catch (const std::exception& e) {
            // A damaged record is no first launch to keep: this launch takes its place.
            Always(e);
            firstLaunch = true;
        }
    }
    // Read before the globals change: the media source known so far picks the click id key when
    // the query names none, and osId picks the per-system keys.
    const ChannelAttribution attribution =
        ChannelQuery::Read(ChannelQuery::QueryOf(first), ZephGlobalData::Text(KEY_mediaSource), ZephGlobalData::Text("osId"));
    for (const std::string& line : attribution.logLines) ZephPCLog::Log(line);
    bool storedNow = false;
    // A query without any attribution is accepted too, so a plain first launch is stored as the
    // first one.
    if (attribution.accepted()) {
        for (const auto& [k, v] : attribution.globals) ZephGlobalData::Put(k, v);
        // The marketing service's ids are the real ones: a return to the game must not put the link's back.
        const std::string has = wx.GetSaveKey(Key(SAVE_KEY_HAS_GET_CAO_FROM_YD), {});
        if (has == "true" || has == "1") PutCachedIds();
        if (firstLaunch) {
            wx.SetSaveKey(Key(SAVE_KEY_FIRST_LAUNCH_OPTION), first.toJson());
            storedNow = true;
        }
    } else {
        // A query whose attribution is not signed is dropped whole: not kept as the installation's first
        // launch (a later signed one can still be), and nothing of it reaches the global data.
        ZephPCLog::Log("query sign err: " + first.toJson());
        // Reported as an event only while no first launch is stored; the record stays unsaved, so
        // the next launch is tested as a first one again.
        if (firstLaunch) LogCustom("query_sign_err", first.toJson());
        // The caller passes this record to GetRealCAO, which would otherwise send the refused
        // query's entries to the marketing service.
        first.put("queryRaw", std::string());
    }
    ZephGlobalData::GetRawData().remove("launchOptionFrist").remove("launchOptionCurrent");
    ZephGlobalData::GetRawData().putObj("launchOptionFrist", std::make_shared<ZephParam>(first));
    ZephGlobalData::GetRawData().putObj("launchOptionCurrent", std::make_shared<ZephParam>(current));

    // first_open is sent only when the record was stored just now. A refused first launch is
    // therefore "open", or "on_show" when it came through the listener.
    std::string event = storedNow ? "first_open" : Str::ToLowerInvariant(from) == "onshow" ? "on_show" : "open";
    std::string value = "from:" + std::string(from) + "|scene:" + current.get("scene").value_or("") +
                        "|query:" + current.get("queryRaw").value_or("") +
                        "|referrerInfoRaw:" + current.get("referrerInfoRaw").value_or("");
    if (!res.shareTicket.empty()) value += "|shareTicket:" + res.shareTicket;
    LogCustom(event, value);
    return first;
}

// Devtools, cache, success and failure each call back, since the rest of the start sequence waits
// there. Only a successful answer sets the saved flag, so a failed request is made again at the
// next start.
void ChannelHelper::GetRealCAO(const ZephParam& firstOpt, std::function<void()> back) {
    ZephWxCommon& wx = ZephWxCommon::Instance();
    if (wx.GetWXSystemInfo().platform == "devtools") {
        ZephPCLog::LogAlways("weixin devtools, cancel get real cao");
        if (back) back();
        return;
    }
    const std::string has = wx.GetSaveKey(Key(SAVE_KEY_HAS_GET_CAO_FROM_YD), {});
    if (has == "true" || has == "1") {
        PutCachedIds();
        ZephPCLog::LogAlways("get yd real cao from cache");
        if (back) back();
        return;
    }
    const std::int64_t start = ZephPCUtil::GetMilliseconds();
    auto query = std::make_shared<ZephParam>();
    for (const char* k : {"zephgid", "zephpid", "projectId"}) query->put(k, ZephGlobalData::Text(k));
    query->put("did", ZephGlobalData::Text("deviceId"));
    query->put("osid", ZephGlobalData::Text("osId"));
    for (const char* k : {"os", "deviceType", "rid"}) query->put(k, ZephGlobalData::Text(k));
    const ZephParam firstQuery = ChannelQuery::QueryOf(firstOpt);
    for (const auto& [k, v] : firstQuery.getDictionary())
        if (v) query->put(k, v);
    const std::string url = engine::Settings::Current().GetString("sdk.zeph_marketing_host") + std::string(CHANNEL_INFO_PATH);
    ZephPCNetWrapper::Get(url, query, [start, back](std::int32_t netCode, const std::string& netMsg, const std::string& text) {
        const ZephParam answer{ZephText(text)};
        // Two codes in a row: netCode 1 means the request itself worked, and then the body's own
        // code decides, -1 if it has none. netCode 1 with {"code":0} ends as 0, a failure; another
        // netCode is passed on with the network message.
        std::int32_t code = netCode == 1 ? answer.get<std::int32_t>("code", -1) : netCode;
        std::string msg = netCode == 1 ? answer.get("msg").value_or("") : netMsg;
        const ZephParam data{answer.get("data")};
        const std::string elapsed = ZephPCUtil::GetConsumeTimeStr(start);
        if (code == 1) {
            ZephWxCommon& wx = ZephWxCommon::Instance();
            // Empty ids leave the link's values in the globals, while the saved keys below are
            // written even when empty; PutCachedIds skips those later.
            for (const char* k : {"cid", "aid", "oid"}) ZephGlobalData::PutIfNotEmpty(k, data.get(k));
            ZephGlobalData::PutIfNotEmpty(KEY_shareQuery, data.get("share_query"));
            wx.SetSaveKey(Key(SAVE_KEY_HAS_GET_CAO_FROM_YD), "true");
            wx.SetSaveKey(Key(SAVE_KEY_CID), data.get("cid").value_or(""));
            wx.SetSaveKey(Key(SAVE_KEY_AID), data.get("aid").value_or(""));
            wx.SetSaveKey(Key(SAVE_KEY_OID), data.get("oid").value_or(""));
            ZephPCLog::LogAlways("get yd real cao succ and save to cache");
            LogCustom("get_cao_succ", "use_time:" + elapsed + "|ret:" + text);
        } else {
            ZephPCLog::LogAlways("get yd real cao fail, code: " + std::to_string(code) + ", msg: " + msg);
            LogCustom("get_cao_fail", "use_time:" + elapsed + "|net_ret_code:" + std::to_string(code) +
                                          "|net_ret_msg:" + msg + "|ret:" + text);
        }
        if (back) back();
    });
}

// An id of 0 means not yet registered, so a repeated start adds no second listener. One try covers
// them all: when a host call throws, the listeners after it stay at 0 and are tried at the next
// call.
void ChannelHelper::InstallListeners() {
    try {
        engine::MiniGameHost& host = WxHost();
        if (_onShow == 0)
            _onShow = host.OnShow([](const engine::HostLaunchOptions& res) {
                ChannelHelper& self = Instance();
                ZephPCLog::Log("WX.OnShow: " + LaunchOptionsRecord(res, "onShow").toJson());
                self.UpdateChannelInfo(res, "onShow");
                ZephLogManager::Instance().AddOnceExtraData("from", std::string("onShow"));
                ZephLogManager::Instance().LogOpenApp(nullptr, kIgnore);
            });
        if (_onHide == 0)
            _onHide = host.OnHide([] {
                ZephPCLog::Log("WX.OnHide");
                LogCustom("on_hide", {});
            });
        if (_onNetwork == 0) {
            // The change listener reports later changes, so the current type is asked for once
            // here.
            host.GetNetworkType([](const engine::HostResult& r, const engine::HostNetworkStatus& s) {
                if (!r.ok) return;
                ZephPCLog::Log("GetNetworkType: " + s.networkType);
                ZephGlobalData::PutIfNotEmpty("networkName", s.networkType);
            });
            _onNetwork = host.OnNetworkStatusChange([](const engine::HostNetworkStatus& s) {
                const std::string connected = s.isConnected ? "True" : "False";
                ZephPCLog::Log("OnNetworkStatusChange: " + connected + ", " + s.networkType);
                ZephGlobalData::Put("hasNetwork", connected);
                ZephGlobalData::PutIfNotEmpty("networkName", s.networkType);
            });
        }
    } catch (const std::exception& e) {
        Always(e);
    }
}

// The steps run in InitSDK's answer whatever its code, which is just logged. The caller hears back
// at the very end with code 1, after GetRealCAO has finished, even if that request failed.
void ChannelHelper::InitForChannel(std::shared_ptr<ZephParam> param, ZephBack back) {
    if (!param) param = std::make_shared<ZephParam>();
    ZephWxCommon::Instance().SetInitParam(param);
    auto started = [this, param, back](int code) {
        ZephPCLog::Log("WX.InitSDK back, code: " + std::to_string(code));
        ZephWxCommon& wx = ZephWxCommon::Instance();
        wx.UpdateDeviceInfo();
        ZephWxCommon::CheckAndPutToGlobalFromParamForSelect(param.get());
        wx.SetKeepScreenOn();
        wx.InitShare();
        InstallListeners();
        const std::string uid = wx.GetSaveKey(Key(SAVE_KEY_OPEN_ID), {});
        if (!uid.empty()) ZephGlobalData::Put("uid", uid);
        const ZephParam first = UpdateChannelInfo(wx.GetLaunchOptions(), "launch");
        GetRealCAO(first, [back] {
            ZephConfigAll::Instance().Load(nullptr);
            ZephLogManager& logs = ZephLogManager::Instance();
            logs.AddOnceExtraData("from", std::string("launch"));
            // Copied only now, because UpdateChannelInfo may have put new values for both keys
            // into the global data.
            logs.AddGlobalExtraData(KEY_rawlog2, ZephGlobalData::Text(KEY_rawlog2));
            logs.AddGlobalExtraData(KEY_mediaSource, ZephGlobalData::Text(KEY_mediaSource));
            logs.LogOpenApp(nullptr, kIgnore);
            const ZephParam empty;
            if (back) back(1, std::string("succ"), empty.toJson());
        });
    };
    try {
        WxHost().InitSDK(started);
    } catch (const std::exception& e) {
        // No host SDK to start: the sequence still runs (each host call below logs its own failure).
        Always(e);
        started(-1);
    }
}

}  // namespace ZephSDK
