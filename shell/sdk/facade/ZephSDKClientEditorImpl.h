#pragma once
// Canned answers of the editor build: platform and device records, init, update check, a made-up login,
// and parameter checks of the operations the native SDK expects. Results go straight to the dispatcher.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/sdk/core/ZephInvoker.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephSDKClientEditorImpl {
public:
    using Operation = ZephText (ZephSDKClientEditorImpl::*)(ZephParam& param);

    ZephSDKClientEditorImpl();

    void setInvoker(ZephInvoker* invoker) { _invoker = invoker; }
    // The operation of that name, or null.
    Operation Find(std::string_view apiName) const;

    ZephText getPlatformInfo(ZephParam& param);
    ZephText getDeviceInfo(ZephParam& param);
    ZephText setCallbackInitState(ZephParam& param);
    ZephText setCallbackLoginState(ZephParam& param);
    ZephText checkUpdate(ZephParam& param);
    ZephText login(ZephParam& param);
    ZephText switchUser(ZephParam& param);
    ZephText logout(ZephParam& param);
    ZephText setOauthData(ZephParam& param);
    ZephText showExitDialog(ZephParam& param);
    ZephText release(ZephParam& param);
    ZephText logLoginFinish(ZephParam& param);
    ZephText logSelectServer(ZephParam& param);
    ZephText logCreateRole(ZephParam& param);
    ZephText logRoleLevel(ZephParam& param);
    ZephText logEnterGame(ZephParam& param);
    ZephText pay(ZephParam& param);

private:
    // Answers the call `param` came with: "code"/"msg" of the parameter override the defaults.
    void Answer(std::string_view api, const ZephParam& param, std::int32_t code, std::string_view msg,
                std::shared_ptr<ZephParam> data = nullptr, bool keep = false);
    // Login, switch and logout also reach the listener of "setCallbackLoginState" when there is one.
    void AnswerLogin(std::string_view api, const ZephParam& param, std::int32_t code, std::string_view msg,
                     std::shared_ptr<ZephParam> data);
    std::shared_ptr<ZephParam> MakeUser() const;
    void RequireKeys(std::string_view api, const ZephParam& param, std::initializer_list<std::string_view> keys);

    std::shared_ptr<ZephParam> _platformInfo;
    std::shared_ptr<ZephParam> _deviceInfo;
    ZephInvoker* _invoker = nullptr;
    std::shared_ptr<ZephParam> _paramLoginState;
};

}  // namespace ZephSDK
