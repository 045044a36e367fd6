/*
 * Gathers the WeChat host helpers that the adapters share: device facts, device id, storage,
 * dialogs, share setup and the share query. UpdateDeviceInfo writes the device facts into
 * ZephGlobalData, and GetDeviceId, GetShareQuery and IsIos read them back from there, so it has to
 * run before them. Calls into the host are wrapped in try blocks that log the exception and go on
 * with a default or without the effect. SetInitParam supplies the values that InitShare later
 * passes to the share operations.
 */
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/text/Str.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCAbsPlatformAdapter.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCUtil.h"
#include "shell/sdk/core/ZephInvoker.h"
#include "shell/sdk/core/ZephMd5.h"
#include "shell/sdk/facade/ZephSDK.h"
#include "shell/sdk/facade/wechat/WxHost.h"
#include "shell/sdk/facade/wechat/WxSystemInfo.h"

namespace ZephSDK {
namespace {

using engine::Str;

void Always(const std::exception& e) { ZephPCLog::LogAlways("Error: " + ZephWxCommon::ExceptionToMsg(e, {})); }

// typeid on the reference gives the thrown object's own type, not std::exception. The demangled
// buffer comes from malloc, so it is copied into the string first and then freed; free accepts the
// null left by a failed demangling, in which case the raw name is used.
std::string TypeName(const std::exception& e) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : typeid(e).name();
    std::free(readable);
    return name;
}

}  // namespace

// An _invoker that has been set takes precedence over the SDK's static entry; IsSupport chooses
// the same way, so both ask the same target.
ZephText ZephWxCommon::Invoke(std::string_view apiName, ZephParam* param, ZephBack back) {
    if (_invoker != nullptr) return _invoker->invoke(apiName, param, std::move(back));
    return ZephSDK::invoke(apiName, param, std::move(back));
}

bool ZephWxCommon::IsSupport(std::string_view apiName) {
    return _invoker != nullptr ? _invoker->isSupport(apiName) : ZephSDK::isSupport(apiName);
}

std::string ZephWxCommon::SystemInfoJson(const engine::HostSystemInfo& info) {
    return WxSystemInfo::From(info).toJson();
}

// Only a successful answer is cached. After an exception the caller gets default values and the
// next call asks the host again.
engine::HostSystemInfo ZephWxCommon::GetWXSystemInfo() {
    if (_wxSysInfo) return *_wxSysInfo;
    try {
        _wxSysInfo = WxHost().GetSystemInfoSync();
        return *_wxSysInfo;
    } catch (const std::exception& e) {
        Always(e);
        return {};
    }
}

// Publishes the device facts under their global keys. It still runs to the end with an empty
// record when the host throws, so keys such as "os" and "deviceId" are set in that case too.
void ZephWxCommon::UpdateDeviceInfo() {
    engine::HostSystemInfo info;
    if (_wxSysInfo) {
        info = *_wxSysInfo;
    } else {
        try {
            info = WxHost().GetSystemInfoSync();
            _wxSysInfo = info;
        } catch (const std::exception& e) {
            ZephPCLog::LogAlways("GetSystemInfo exception, use empty info: " + ExceptionToMsg(e, {}));
        }
    }
    const std::string json = SystemInfoJson(info);
    ZephPCLog::Log("WXSystemInfo: " + json);
    ZephGlobalData::Put("wxSystemInfo", json);
    // Logical size times pixel ratio, cut to whole pixels: 390 by 844 at ratio 3 gives
    // "1170*2532", and 393 at 2.75 gives 1080. A ratio of 0 or less counts as 1. With both sides
    // 0, an earlier "screen" value is left alone.
    if (info.screenWidth > 0 || info.screenHeight > 0) {
        const double ratio = info.pixelRatio > 0 ? info.pixelRatio : 1;
        ZephGlobalData::Put("screen", std::to_string(static_cast<long long>(info.screenWidth * ratio)) + "*" +
                                          std::to_string(static_cast<long long>(info.screenHeight * ratio)));
    }
    if (!info.model.empty()) ZephGlobalData::Put("deviceName", info.model);
    ZephGlobalData::Put("brand", info.brand);
    std::string osVersion, ostype;
    // Splits at the first blank: "iOS 17.2" gives ostype "ios" and osVersion "17.2". Text with no
    // blank, or with one at the start, leaves both empty, and the lines below then report osId "2"
    // and "android".
    const auto blank = info.system.find(' ');
    if (blank != std::string::npos && blank >= 1) {
        osVersion = info.system.substr(blank + 1);
        ostype = Str::ToLowerInvariant(info.system.substr(0, blank));
    }
    const bool ios = ostype.find("ios") != std::string::npos;
    ZephGlobalData::Put("osVersion", osVersion);
    ZephGlobalData::Put("osId", std::string(ios ? "1" : "2"));
    ZephGlobalData::Put("os", std::string(ios ? "ios" : "android"));
    if (!ostype.empty()) ZephGlobalData::Put("ostype", ostype);
    ZephGlobalData::Put("deviceType", ostype);
    ZephGlobalData::Put("systemLang", std::string());
    // Must stay last: a newly made id hashes the brand, deviceName and screen values stored above.
    ZephGlobalData::Put("deviceId", GetDeviceId());
}

// A stored id wins, which keeps it stable between runs. Otherwise it is "W", the current
// milliseconds, the first and last five digits of the digest and a random tail, and it is saved at
// once. If saving fails, the next call makes a different id.
std::string ZephWxCommon::GetDeviceId() {
    std::string id = GetSaveKey(std::string(SAVE_KEY_DID), {});
    if (!id.empty()) return id;
    std::string digest = Md5Hex(ZephGlobalData::Text("brand") + "_" + ZephGlobalData::Text("deviceName") + "_" +
                                ZephGlobalData::Text("screen"));
    // substr(27, 5) throws on text shorter than 27 characters, so a short digest is replaced by
    // one of full length.
    if (digest.size() < 32) digest = std::string(32, '0');
    id = "W" + std::to_string(ZephPCUtil::GetMilliseconds()) + digest.substr(0, 5) + digest.substr(27, 5) +
         ZephPCUtil::RandomChars(8, true);
    SetSaveKey(std::string(SAVE_KEY_DID), id);
    return id;
}

engine::HostLaunchOptions ZephWxCommon::GetLaunchOptions() {
    try {
        return WxHost().GetLaunchOptionsSync();
    } catch (const std::exception& e) {
        Always(e);
        return {};
    }
}

// Joins the fixed share fields with the caller's "query" and the global "shareQuery". Both are
// trimmed of outer '&' so that joining leaves no empty pair, and an empty one is skipped. A
// "button=" in the caller's query replaces buttonType: "&a=1&button=top&" is added as
// "a=1&button=top", with no second button.
std::string ZephWxCommon::GetShareQuery(const ZephParam* param, std::string_view from, std::string_view buttonType) {
    std::string q = "media_source=share&f=" + std::string(from) + "&from_openid=" + ZephGlobalData::Text("openid") +
                    "&from_devtype=" + ZephGlobalData::Text("deviceType");
    std::string extra = Str::Trim(param != nullptr ? param->get("query").value_or("") : std::string(), '&');
    if (extra.find("button=") == std::string::npos) q += "&button=" + std::string(buttonType);
    if (!extra.empty()) q += "&" + extra;
    q += "&from_osid=" + ZephGlobalData::Text("osId") + "&from_rid=" + ZephGlobalData::Text("rid") +
         "&from_gid=" + ZephGlobalData::Text("zephgid");
    const std::string shareQuery = Str::Trim(ZephGlobalData::Text("shareQuery"), '&');
    if (!shareQuery.empty()) q += "&" + shareQuery;
    return q + "&from_uid=" + ZephGlobalData::Text("uid");
}

std::string ZephWxCommon::GetUid() { return ZephGlobalData::Text("uid"); }

// Reads the deviceType that UpdateDeviceInfo stored, and counts "mac" as iOS too.
// PayWithCheckCfgAndOrder relies on this to decide whether the remote configuration is asked.
bool ZephWxCommon::IsIos() {
    const std::string type = Str::ToLowerInvariant(ZephGlobalData::Text("deviceType"));
    return type.find("ios") != std::string::npos || type.find("mac") != std::string::npos;
}

// defVal covers both a key without a value and a host that throws; a stored empty string is
// returned as it is.
std::string ZephWxCommon::GetSaveKey(const std::string& key, const std::string& defVal) {
    try {
        return WxHost().GetStorageSync(key).value_or(defVal);
    } catch (const std::exception& e) {
        Always(e);
        return defVal;
    }
}

// The host can fail by returning false or by throwing. Both are only logged, so callers do not
// learn that the value was not kept.
void ZephWxCommon::SetSaveKey(const std::string& key, const std::string& value) {
    try {
        if (!WxHost().SetStorageSync(key, value)) ZephPCLog::LogAlways("Error: setStorageSync fail, key: " + key);
    } catch (const std::exception& e) {
        Always(e);
    }
}

void ZephWxCommon::SetKeepScreenOn() {
    try {
        WxHost().SetKeepScreenOn(true, nullptr);
    } catch (const std::exception& e) {
        Always(e);
    }
}

void ZephWxCommon::ShowPayNotEnableDialog(const ZephParam&, std::function<void(const std::string&)> back) {
    engine::HostModalOptions o;
    o.title = "温馨提示";
    o.content = "暂不支持充值~";
    o.showCancel = false;
    o.confirmText = "知道了";
    // The dialog's result is ignored: however it ends, the caller hears the same refusal text,
    // which the payment code passes on as its answer.
    auto answer = [back](const engine::HostResult&, const engine::HostModalResult&) {
        if (back) back("暂不支持充值");
    };
    try {
        WxHost().ShowModal(o, answer);
    } catch (const std::exception& e) {
        // The dialog could not open: the pay call still gets its answer.
        Always(e);
        answer({false, e.what(), -1}, {});
    }
}

// The loading sign is shown as a toast, so HideLoading removes it with HideToast. PayGetOrder
// calls the two as a pair around the order request.
void ZephWxCommon::ShowLoading(const ZephText& msg) {
    try {
        WxHost().ShowToast({.title = msg.value_or(""), .icon = "loading", .durationMs = 0, .mask = true}, nullptr);
    } catch (const std::exception& e) {
        ZephPCLog::LogAlways("ShowLoading Error: " + ExceptionToMsg(e, "showLoading"));
    }
}

void ZephWxCommon::HideLoading() {
    try {
        WxHost().HideToast(nullptr);
    } catch (const std::exception& e) {
        ZephPCLog::LogAlways("HideLoading Error: " + ExceptionToMsg(e, "showLoading"));
    }
}

void ZephWxCommon::LogCustom(const std::string& eventName, const std::string& eventValue) {
    ZephPCAbsPlatformAdapter::LogCustomEvent("wxmini", eventName, eventValue);
}

// Handles keys of the form target@@name=expected. For "channel@@osId=1" the value is stored under
// "channel" only if the global "osId" is "1". An unset or empty global never matches, and a key
// lacking either part is skipped.
void ZephWxCommon::PutToGlobalFromParamForSelect(const std::string& key, const ZephText& value) {
    if (key.empty() || ZephPCUtil::IsEmpty(value) || key.find("@@") == std::string::npos) return;
    const auto pieces = Str::Split(key, std::string_view("@@"), engine::SplitOptions::RemoveEmptyEntries);
    if (pieces.size() < 2) return;
    const auto cond = Str::Split(Str::Trim(pieces[1]), '=');
    if (cond.size() < 2) return;
    const std::string current = ZephGlobalData::Text(Str::Trim(cond[0]));
    if (!current.empty() && current == Str::Trim(cond[1])) ZephGlobalData::Put(Str::Trim(pieces[0]), value);
}

void ZephWxCommon::CheckAndPutToGlobalFromParamForSelect(const ZephParam* param) {
    if (param == nullptr) return;
    // Conditions are tested against the globals as they stand at that moment, so a value stored by
    // one entry can decide a later one.
    for (const auto& [k, v] : param->getDictionary()) PutToGlobalFromParamForSelect(k, v);
}

// A null parameter keeps the earlier one.
void ZephWxCommon::SetInitParam(std::shared_ptr<ZephParam> param) {
    if (param) _initParam = std::move(param);
    SetKeepScreenOn();
    try {
        // Zero means no listener yet, so repeated calls register just one. If OnShow throws, the
        // id stays 0 and the next call tries again. The listener renews the keep-screen-on request
        // each time the game is shown.
        if (_keepOnShow == 0)
            _keepOnShow = WxHost().OnShow([](const engine::HostLaunchOptions&) { Instance().SetKeepScreenOn(); });
    } catch (const std::exception& e) {
        Always(e);
    }
}

// Needs the values from SetInitParam. A failure to open the share menu is logged and does not stop
// the three share handlers from being set up.
void ZephWxCommon::InitShare() {
    try {
        WxHost().ShowShareMenu({.withShareTicket = true, .menus = {"shareAppMessage", "shareTimeline"}}, nullptr);
    } catch (const std::exception& e) {
        Always(e);
    }
    const auto ignore = [](std::int32_t, const ZephText&, const ZephText&) {};
    // Picks one share kind's values out of the init parameter and drops the prefix:
    // "shareTimeline_title" is passed on as "title". Absent keys become empty strings.
    const auto fromInit = [this](std::string_view prefix, std::initializer_list<const char*> keys) {
        ZephParam p;
        for (const char* k : keys) p.put(k, _initParam->get(std::string(prefix) + k).value_or(""));
        return p;
    };
    ZephParam timeline = fromInit("shareTimeline_", {"title", "imageUrl", "imageUrlId", "imagePreviewUrl",
                                                     "imagePreviewUrlId", "path", "query"});
    Invoke("initOnShareTimeline", &timeline, ignore);
    ZephParam favorites = fromInit("addToFavorites_", {"title", "imageUrl", "disableForward", "query"});
    Invoke("initOnAddToFavorites", &favorites, ignore);
    ZephParam appMessage =
        fromInit("shareAppMessage_", {"title", "imageUrl", "imageUrlId", "path", "toCurrentGroup", "query"});
    Invoke("initOnShareAppMessage", &appMessage, ignore);
}

// With the tag "showLoading", a std::runtime_error saying "x" reads "showLoading:
// std::runtime_error, x"; an empty tag leaves out the part before the type.
std::string ZephWxCommon::ExceptionToMsg(const std::exception& e, std::string_view tag) {
    const std::string text = TypeName(e) + ", " + e.what();
    return tag.empty() ? text : std::string(tag) + ": " + text;
}

}  // namespace ZephSDK
