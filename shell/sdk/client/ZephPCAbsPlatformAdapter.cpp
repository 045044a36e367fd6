/*
 * Carries login results from a platform adapter to the game and keeps the login data that goes
 * with them. The game registers one listener through setCallbackLoginState; DoCallbackLoginState
 * then answers that kept parameter for login, switch and logout results, with data built by
 * MakeLoginData on success. setOauthData stores the server's login answer, which stays until a
 * successful logout clears it. The ids and user fields go through ZephGlobalData, so InitPlatInfo
 * has to run before a login result for MakeLoginData to find the "zephpid" it copies.
 */
#include "shell/sdk/client/ZephPCAbsPlatformAdapter.h"

#include "engine/log/Debug.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephLogManager.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCTimeManager.h"

namespace ZephSDK {

const AdapterClass& ZephPCAbsPlatformAdapter::Class() {
    // The record is built on the first call and names the parent's record as its base. A method
    // without a ZEPH_API entry in this list is not part of it.
    static const AdapterClass c("ZephSDK.ZephPCAbsPlatformAdapter", &ZephPCAbsAdapter::Class(),
                                {ZEPH_API(ZephPCAbsPlatformAdapter, setCallbackLoginState),
                                 ZEPH_API(ZephPCAbsPlatformAdapter, setOauthData)});
    return c;
}

// All four arguments are strings, so a swapped order compiles: the two plain values come first,
// then the two raw ones. SetPlatformInfo passes the same pair twice.
void ZephPCAbsPlatformAdapter::InitPlatInfo(const std::string& zephpid, const std::string& zephptag,
                                            const std::string& zephpidraw, const std::string& zephptagraw) {
    ZephGlobalData::Put("zephpid", zephpid);
    ZephGlobalData::Put("zephpidraw", zephpidraw);
    ZephGlobalData::Put("zephptag", zephptag);
    ZephGlobalData::Put("zephptagraw", zephptagraw);
}

void ZephPCAbsPlatformAdapter::setCallbackLoginState(ZephParam& param) {
    if (!ZephPCLog::CanWriteLog()) ZephPCLog::LogAlways("invoke setCallbackLoginState");
    // The mark has to be set before the copy below, so that _paramLoginState carries it too; that
    // one parameter is answered again for later logins, switches and logouts. A second
    // registration replaces the first listener.
    param.put(ZephParam::KEY_KEEP, std::string("true"));
    _paramLoginState = param;
}

ZephParam ZephPCAbsPlatformAdapter::MakeLoginData(const std::string& uid, const std::string& name,
                                                  std::shared_ptr<ZephParam> ext) {
    // A caller's ext is filled in place, so the caller sees the added members, and its own "uid"
    // or "name" is overwritten.
    if (!ext) ext = std::make_shared<ZephParam>();
    ext->put("uid", uid);
    ext->put("name", name);
    ext->put("zephpid", ZephGlobalData::Get("zephpid"));
    ext->put("zephgid", ZephGlobalData::Get("zephgid"));
    ZephParam data;
    data.put("uid", uid);
    data.put("name", name);
    data.putObj("ext", std::static_pointer_cast<ZephEntity>(ext));
    return data;
}

void ZephPCAbsPlatformAdapter::DoCallbackLoginState(std::int32_t code, const std::string& msg, const std::string& uid,
                                                    const std::string& name, std::shared_ptr<ZephParam> ext) {
    ZephPCLog::LogAlways("login back, code: " + std::to_string(code) + ", msg: " + msg + ", uid: " + uid);
    // Success is matched by exact code, not by sign, because SWITCH_FAIL (4) and LOGOUT_FAIL (6)
    // are positive as well. Codes 1 and 3 get login data; the others reach the listener with an
    // empty parameter.
    if (code == ZEPHCODE_LOGIN_STATE_LOGIN_SUCC || code == ZEPHCODE_LOGIN_STATE_SWITCH_SUCC) {
        // Stored before the callback, so a listener that reads the global data already finds the
        // new user.
        ZephGlobalData::Put("uid", uid);
        ZephGlobalData::Put("userName", name);
        const ZephParam data = MakeLoginData(uid, name, std::move(ext));
        DoCallback(_paramLoginState, code, msg, &data);
        return;
    }
    if (code == ZEPHCODE_LOGIN_STATE_LOGOUT_SUCC) {
        // The user's and role's entries are overwritten with empty text, while the platform ids
        // stay for the next login.
        for (const char* key : {"uid", "userName", "serverId", "serverName", "roleId", "roleName", "roleLevel"})
            ZephGlobalData::Put(key, std::string());
        _oauthData = ZephParam();
    }
    const ZephParam empty;
    DoCallback(_paramLoginState, code, msg, &empty);
}

void ZephPCAbsPlatformAdapter::setOauthData(ZephParam& param) {
    if (!ZephPCLog::CanWriteLog()) ZephPCLog::LogAlways("invoke setOauthData -> " + ZephPCLog::Masked(param.toJson()));
    const ZephText oauth = param.get("oauthData");
    std::string message;
    if (IsEmpty(oauth)) {
        message = "setOauthData参数错误，param[\"oauthData\"]为空" + param.toJson();
    } else {
        ZephParam answer(oauth);
        // -99 is the default for a missing "code", so it marks an answer that could not be read. A
        // code of 0 or -1 still counts as read: the answer is stored and the caller gets 1.
        if (answer.get<std::int32_t>("code", -99) != -99) {
            _oauthData = std::move(answer);
            DoCallback(param, 1, std::string(), nullptr);
            return;
        }
        message = "setOauthData 接口 oauthData 参数的值解析错误，请原样回传服务端http登录验证接口返回的字符串，不用拆散重组 " + *oauth;
    }
    // The log line leaves the login answer out: it carries the user's token.
    engine::Debug::LogError(IsEmpty(oauth) ? "setOauthData参数错误，param[\"oauthData\"]为空" + ZephPCLog::Masked(param.toJson())
                                           : std::string("setOauthData 接口 oauthData 参数的值解析错误 (") +
                                                 std::to_string(oauth->size()) + " bytes)");
    DoCallback(param, -1, message, nullptr);
}

void ZephPCAbsPlatformAdapter::LogCustomEvent(const std::string& eventType, const std::string& eventName,
                                              const std::string& eventValue) {
    std::string value = "online:" + ZephPCTimeManager::Instance().GetOnlineTimeStr();
    // Parts are joined by exactly one added "|" where none is there yet. With online text "120"
    // and rid "r1", the value "lv:3" gives "online:120|lv:3|rid:r1", and an empty one gives
    // "online:120|rid:r1".
    if (!eventValue.empty()) value += (eventValue.starts_with("|") ? "" : "|") + eventValue;
    if (!value.ends_with("|")) value += "|";
    value += "rid:" + ZephGlobalData::Text("rid");
    // Runs after the last part is appended, so a line break from the event value or the rid cannot
    // split the entry.
    for (char& c : value)
        if (c == '\n' || c == '\r') c = ' ';
    ZephPCLog::Log("logCustom " + eventType + ": " + eventName + " -> " + value);
    ZephParam param;
    param.put("event", eventType);
    param.put("eventname", eventName);
    param.put("eventvalue", value);
    ZephLogManager::Instance().LogCustomEvent(&param, [](std::int32_t, const ZephText&, const ZephText&) {});
}

}  // namespace ZephSDK
