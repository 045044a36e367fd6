/*
 * Fills the global data with values of this host and answers queries from it. Construction stores
 * the device and run values, init adds the ids from its parameter, and the query operations read
 * both back, so ids asked for before init may still be unset. The record queries answer twice,
 * through the callback and as returned JSON, while the configuration query answers through its
 * callback only.
 */
#include "shell/sdk/client/InnerAdapterInfo.h"

#include <any>

#include "engine/app/Application.h"
#include "engine/core/Screen.h"
#include "shell/sdk/client/AdapterRegistry.h"
#include "shell/sdk/client/ZephCfgManager.h"
#include "shell/sdk/client/ZephConfigAll.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCDeviceUtil.h"
#include "shell/sdk/client/ZephPCRefUtil.h"
#include "shell/sdk/client/ZephPCTimeManager.h"
#include "shell/sdk/client/ZephPCUtil.h"

namespace ZephSDK {
namespace {

std::string FacadeVersion() {
    // The facade's version when the class is there (it sits above the client and registers itself).
    if (ZephPCRefUtil::TryGetType("ZephSDK.ZephSDKPC") == nullptr) return {};
    std::any v = ZephPCRefUtil::InvokeStatic("ZephSDK.ZephSDKPC", "VERSION", {});
    // The pointer form of any_cast gives null for another type instead of throwing, so a VERSION
    // that is not a std::string counts as no version.
    if (auto* text = std::any_cast<std::string>(&v)) return *text;
    return {};
}

// Starts from the current size and lets only a wider resolution replace it, taking its height
// along. From 1920 by 1080, a listed 1920 by 1200 changes nothing, while 2560 by 1440 gives
// "2560*1440". The text is empty only when neither side is above zero.
std::string ScreenText() {
    int w = engine::Screen::width(), h = engine::Screen::height();
    for (const auto& r : engine::Screen::resolutions())
        if (r.width > w) {
            w = r.width;
            h = r.height;
        }
    return w > 0 || h > 0 ? std::to_string(w) + "*" + std::to_string(h) : std::string();
}

// Keys in the first list always appear in the record, with empty text when they have no value;
// keys in the second are left out when empty, so a reader can take their presence as a sign of a
// value.
ZephParam Collect(std::initializer_list<const char*> always, std::initializer_list<const char*> whenSet = {}) {
    ZephParam p;
    for (const char* k : always) p.put(k, ZephGlobalData::Get(k).value_or(""));
    for (const char* k : whenSet) {
        const ZephText v = ZephGlobalData::Get(k);
        if (!ZephPCUtil::IsEmpty(v)) p.put(k, v);
    }
    return p;
}

}  // namespace

InnerAdapterInfo::InnerAdapterInfo() {
    ZephConfigAll::Instance().HasLoad = false;
    ZephPCTimeManager::Instance().RecordOpenTime();
    const std::string version = FacadeVersion();
    // The version is never stored empty: without a registered facade, or with a VERSION that is
    // not text, it is "1.0.0".
    ZephGlobalData::Put("sdkVersion", version.empty() ? std::string("1.0.0") : version);
    ZephGlobalData::Put("osId", std::string("3"));
    ZephGlobalData::Put("os", std::string("PC"));
    ZephGlobalData::Put("ostype", std::string("windows"));
    ZephGlobalData::Put("rid", std::to_string(ZephPCUtil::GetMilliseconds()) + ZephPCUtil::RandomChars(7, true));
    ZephGlobalData::Put("deviceId", ZephPCDeviceUtil::GetMacAddr());
    const std::string screen = ScreenText();
    // An unknown size is not stored, so "screen" keeps whatever value it had before; the language
    // code below is treated the same way.
    if (!screen.empty()) ZephGlobalData::Put("screen", screen);
    ZephGlobalData::Put("deviceName", engine::SystemInfo::deviceModel());
    ZephGlobalData::Put("deviceType", std::string("PC"));
    ZephGlobalData::Put("osVersion", engine::SystemInfo::operatingSystem());
    ZephGlobalData::Put("networkName", std::string());
    ZephGlobalData::Put("operatorName", std::string());
    const std::string lang = ZephPCUtil::GetLangCode();
    if (!lang.empty()) ZephGlobalData::Put("langcode", lang);
}

const AdapterClass& InnerAdapterInfo::Class() {
    static const AdapterClass c("ZephSDK.InnerAdapterInfo", &ZephPCAbsAdapter::Class(),
                                {ZEPH_API(InnerAdapterInfo, init), ZEPH_API(InnerAdapterInfo, getZephInfo),
                                 ZEPH_API(InnerAdapterInfo, getPlatformInfo), ZEPH_API(InnerAdapterInfo, getDeviceInfo),
                                 ZEPH_API(InnerAdapterInfo, getCfgData)});
    return c;
}

void InnerAdapterInfo::init(ZephParam& param) {
    // Only values that are not empty are copied, so an init parameter lacking one of these keys
    // does not wipe a value stored earlier.
    for (const char* key : {"isTestServer", "appVersion", "zephgid", "zephgtag", "zephpid", "zephpidraw", "zephptag",
                            "projectId", "zephchannel", "packageName"})
        ZephGlobalData::PutIfNotEmpty(key, param.get(key));
    for (const char* key : {"cid", "aid", "oid"}) ZephGlobalData::PutFromParamIfNotEmpty(&param, key, std::string("0"));
}

std::string InnerAdapterInfo::getZephInfo(ZephParam& param) {
    ZephParam data;
    // The caller chooses the record through the keys of its parameter; the values sent with them
    // are ignored and replaced by the global ones. A parameter with the key "rid" gets the current
    // run id back under "rid".
    for (const auto& [k, v] : param.getDictionary()) data.put(k, ZephGlobalData::Get(k));
    DoCallback(param, 1, std::string(), &data);
    return data.toJson();
}

std::string InnerAdapterInfo::getPlatformInfo(ZephParam& param) {
    // The second list holds the optional ids, which are absent from the answer when they are not
    // set.
    const ZephParam data = Collect({"zephgid", "zephpid", "zephpidraw", "zephptag", "zephptagraw", "channelZeph",
                                    "zephchannel", "projectId", "cid", "aid", "oid"},
                                   {"zephgkey", "zephgidOld", "zephpidOld", "projectIdOld", "channelSY"});
    DoCallback(param, 1, std::string(), &data);
    return data.toJson();
}

std::string InnerAdapterInfo::getDeviceInfo(ZephParam& param) {
    // All keys are in the first list, so the record has the same shape on each host; an unknown
    // screen size shows up as an empty "screen".
    const ZephParam data = Collect({"deviceId", "deviceName", "deviceType", "sdkVersion", "osVersion", "osId",
                                    "networkName", "operatorName", "packageName", "screen"});
    DoCallback(param, 1, std::string(), &data);
    return data.toJson();
}

void InnerAdapterInfo::getCfgData(ZephParam& param) {
    // Registered adapters live for the process, so the answer may come back to this one later.
    ZephCfgManager::Instance().GetCfg([this, call = param](std::int32_t code, const ZephText& msg, const ZephText& cfg) {
        ZephParam data;
        // The configuration travels as one text under "cfgStr", not as separate members, and the
        // code and message are passed on unchanged whatever the outcome.
        data.put("cfgStr", cfg);
        DoCallback(call, code, msg, &data);
    });
}

ZEPH_REGISTER_ADAPTER(InnerAdapterInfo)

}  // namespace ZephSDK
