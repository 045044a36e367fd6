/*
 * Runs SDK operations inside the process with fixed answers. A name leads through Operations() to
 * a member function, which Find returns and the editor client calls with the parsed parameter. The
 * two record getters return JSON directly; operations that answer a callback return null and hand
 * a result to the invoker before they return. The login family also reads the listener stored by
 * setCallbackLoginState, so that call must come first for the listener to hear of a login.
 */
#include "shell/sdk/facade/ZephSDKClientEditorImpl.h"

#include "engine/log/Debug.h"
#include "shell/sdk/core/ZephMd5.h"
#include "shell/sdk/core/ZephResult.h"
#include "shell/sdk/facade/ExitDialogCode.h"
#include "shell/sdk/facade/LoginStateCode.h"
#include "shell/sdk/facade/UpdateStateCode.h"

namespace ZephSDK {
namespace {

// The std::less<> comparator lets Find search with a string_view without building a std::string.
const std::map<std::string, ZephSDKClientEditorImpl::Operation, std::less<>>& Operations() {
    using I = ZephSDKClientEditorImpl;
    static const std::map<std::string, I::Operation, std::less<>> ops = {
        {"getPlatformInfo", &I::getPlatformInfo}, {"getDeviceInfo", &I::getDeviceInfo},
        {"setCallbackInitState", &I::setCallbackInitState}, {"setCallbackLoginState", &I::setCallbackLoginState},
        {"checkUpdate", &I::checkUpdate}, {"login", &I::login}, {"switchUser", &I::switchUser},
        {"logout", &I::logout}, {"setOauthData", &I::setOauthData}, {"showExitDialog", &I::showExitDialog},
        {"release", &I::release}, {"logLoginFinish", &I::logLoginFinish}, {"logSelectServer", &I::logSelectServer},
        {"logCreateRole", &I::logCreateRole}, {"logRoleLevel", &I::logRoleLevel}, {"logEnterGame", &I::logEnterGame},
        {"pay", &I::pay},
    };
    return ops;
}

}  // namespace

ZephSDKClientEditorImpl::ZephSDKClientEditorImpl()
    : _platformInfo(std::make_shared<ZephParam>()), _deviceInfo(std::make_shared<ZephParam>()) {
    // MakeUser reads zephgid and zephpid back from this record, so changing them here changes the
    // made-up user too.
    _platformInfo->put("zephgid", "1001").put("zephpid", "1").put("zephpidraw", "1").put("zephptag", "editor");
    _platformInfo->put("zephptagraw", "editor").put("channelZeph", "editor").put("channelSY", "editor");
    _deviceInfo->put("deviceId", "editor-device-0001").put("deviceName", "vorn-editor").put("deviceType", "desktop");
    _deviceInfo->put("appVersion", "1.0.000").put("sdkVersion", "3.1.7.5").put("osVersion", "Linux");
    _deviceInfo->put("networkName", "wifi").put("operatorName", "none").put("packageName", "com.korb.vorn.editor");
}

ZephSDKClientEditorImpl::Operation ZephSDKClientEditorImpl::Find(std::string_view apiName) const {
    const auto& ops = Operations();
    auto it = ops.find(apiName);
    return it == ops.end() ? nullptr : it->second;
}

void ZephSDKClientEditorImpl::Answer(std::string_view api, const ZephParam& param, std::int32_t code,
                                     std::string_view msg, std::shared_ptr<ZephParam> data, bool keep) {
    ZephText id = param.get(ZephParam::KEY_ID);
    // Without an invoker or a request id there is nowhere to send the answer, so it is dropped
    // without a log.
    if (!_invoker || !id) return;
    ZephResult result;
    // For example, checkUpdate called with "code" 3 answers 3, SHOW_NORMAL_UPDATE, instead of the
    // default 1, NO_UPDATE.
    result.code = param.get<std::int32_t>("code", code);
    result.msg = param.get<std::string>("msg", std::string(msg));
    result.data = std::move(data);
    // The request's own id goes back in the result, which ties the answer to the call it belongs
    // to.
    result.put(ZephParam::KEY_ID, id).put(ZephParam::KEY_API, std::string(api));
    // Marks answers to the setCallback registrations; the login listener can be answered
    // repeatedly under the same id.
    if (keep) result.put(ZephParam::KEY_KEEP, "true");
    _invoker->onCallbackDefault(result.toJson());
}

void ZephSDKClientEditorImpl::AnswerLogin(std::string_view api, const ZephParam& param, std::int32_t code,
                                          std::string_view msg, std::shared_ptr<ZephParam> data) {
    if (_paramLoginState) {
        // Works on a copy, so the code and msg of this call do not stick to the stored listener
        // and colour later answers. The copy keeps the listener's own id, which differs from the
        // caller's.
        ZephParam listener(_paramLoginState->toJson());
        // Carries an override to both answers: logout with "code" 5 reports 5 to the listener and
        // to the caller.
        if (auto c = param.get("code")) listener.put("code", c);
        if (auto m = param.get("msg")) listener.put("msg", m);
        Answer("setCallbackLoginState", listener, code, msg, data, true);
    }
    // The caller is answered after the listener, and data may be moved only here because the
    // listener's answer still needed it.
    Answer(api, param, code, msg, std::move(data));
}

std::shared_ptr<ZephParam> ZephSDKClientEditorImpl::MakeUser() const {
    auto user = std::make_shared<ZephParam>();
    const std::string uid = "editor10001";
    // The token is derived from this fixed uid, so repeated logins give the same user and token.
    user->put("uid", uid).put("name", "EditorPlayer").put("token", Md5Hex("editor-token:" + uid));
    user->put("zephpid", _platformInfo->get("zephpid")).put("zephgid", _platformInfo->get("zephgid")).put("ext", "");
    return user;
}

void ZephSDKClientEditorImpl::RequireKeys(std::string_view api, const ZephParam& param,
                                          std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        auto v = param.get(key);
        // Missing and empty count alike. The loop logs and goes on, so logRoleLevel with neither
        // of its keys writes two lines, and the operation still finishes normally.
        if (!v || v->empty())
            engine::Debug::LogError("调用错误！接口 " + std::string(api) + " 的参数 " + std::string(key) + " 为空，请传正式值！");
    }
}

ZephText ZephSDKClientEditorImpl::getPlatformInfo(ZephParam&) { return _platformInfo->toJson(); }
ZephText ZephSDKClientEditorImpl::getDeviceInfo(ZephParam&) { return _deviceInfo->toJson(); }

ZephText ZephSDKClientEditorImpl::setCallbackInitState(ZephParam& param) {
    // The table has no "init" operation; registering the listener is itself what brings the
    // success answer.
    Answer("setCallbackInitState", param, 1, "init success", nullptr, true);
    return std::nullopt;
}

ZephText ZephSDKClientEditorImpl::setCallbackLoginState(ZephParam& param) {
    // Keeps its own copy, because the editor client passes a local that dies when its invoke
    // returns. A later registration replaces this one.
    _paramLoginState = std::make_shared<ZephParam>(param.toJson());
    return std::nullopt;
}

ZephText ZephSDKClientEditorImpl::checkUpdate(ZephParam& param) {
    Answer("checkUpdate", param, UpdateStateCode::NO_UPDATE, "no update");
    return std::nullopt;
}

ZephText ZephSDKClientEditorImpl::login(ZephParam& param) {
    AnswerLogin("login", param, LoginStateCode::LOGIN_SUCC, "login success", MakeUser());
    return std::nullopt;
}

ZephText ZephSDKClientEditorImpl::switchUser(ZephParam& param) {
    AnswerLogin("switchUser", param, LoginStateCode::SWITCH_SUCC, "switch success", MakeUser());
    return std::nullopt;
}

ZephText ZephSDKClientEditorImpl::logout(ZephParam& param) {
    // There is no user after a logout, so listener and caller both get null data.
    AnswerLogin("logout", param, LoginStateCode::LOGOUT_SUCC, "logout success", nullptr);
    return std::nullopt;
}

ZephText ZephSDKClientEditorImpl::setOauthData(ZephParam& param) {
    Answer("setOauthData", param, 1, "oauth data set");
    return std::nullopt;
}

ZephText ZephSDKClientEditorImpl::showExitDialog(ZephParam& param) {
    // No dialog is opened here; the code leaves showing one to the game.
    Answer("showExitDialog", param, ExitDialogCode::SHOW_CUSTOM_EXIT_DIALOG, "显示游戏的自定义退出对话框");
    return std::nullopt;
}

ZephText ZephSDKClientEditorImpl::release(ZephParam& param) {
    Answer("release", param, 1, "release");
    return std::nullopt;
}

// Like the other log operations, ends after the key check without calling Answer, so no callback
// result comes from here.
ZephText ZephSDKClientEditorImpl::logLoginFinish(ZephParam& param) {
    RequireKeys("logLoginFinish", param, {"uid"});
    return std::nullopt;
}
ZephText ZephSDKClientEditorImpl::logSelectServer(ZephParam& param) {
    RequireKeys("logSelectServer", param, {"serverId"});
    return std::nullopt;
}
ZephText ZephSDKClientEditorImpl::logCreateRole(ZephParam& param) {
    RequireKeys("logCreateRole", param, {"roleId", "roleName", "serverId", "serverName"});
    return std::nullopt;
}
ZephText ZephSDKClientEditorImpl::logRoleLevel(ZephParam& param) {
    RequireKeys("logRoleLevel", param, {"roleLevel", "serverId"});
    return std::nullopt;
}
ZephText ZephSDKClientEditorImpl::logEnterGame(ZephParam& param) {
    RequireKeys("logEnterGame", param, {"roleId", "roleName", "roleLevel", "serverId", "serverName"});
    return std::nullopt;
}
// No purchase is simulated: the return is null whether keys are missing or not, and no payment
// result follows.
ZephText ZephSDKClientEditorImpl::pay(ZephParam& param) {
    RequireKeys("pay", param, {"price", "productId", "productName", "productCount", "rate", "uid", "serverId", "roleId",
                               "roleName"});
    return std::nullopt;
}

}  // namespace ZephSDK
