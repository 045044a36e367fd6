#pragma once
// Host utilities every WeChat adapter shares: device facts into the SDK's global data, the persistent
// device id, the share query, keep-screen-on, loading and modal dialogs, the host's key/value storage and
// the share menu with its default contents.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bridge/MiniGameHost.h"
#include "shell/sdk/core/ZephAbsSingleton.h"
#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephInvoker;

class ZephWxCommon : public ZephAbsSingleton<ZephWxCommon> {
public:
    static constexpr std::string_view VERSION = "1.0.5";
    static constexpr std::string_view BUILD = "20220525";
    static constexpr std::string_view SAVE_KEY_DID = "zeph_dival";

    static void ResetState() { Instance() = ZephWxCommon(); }

    // The dispatcher the share set-up invokes through (the client's, set by the WeChat adapters).
    void UseInvoker(ZephInvoker* invoker) { _invoker = invoker; }
    ZephText Invoke(std::string_view apiName, ZephParam* param, ZephBack back);
    bool IsSupport(std::string_view apiName);

    void UpdateDeviceInfo();
    engine::HostSystemInfo GetWXSystemInfo();
    engine::HostLaunchOptions GetLaunchOptions();
    std::string GetShareQuery(const ZephParam* param, std::string_view from, std::string_view buttonType);
    std::string GetUid();
    bool IsIos();
    std::string GetSaveKey(const std::string& key, const std::string& defVal);
    void SetSaveKey(const std::string& key, const std::string& value);
    void SetKeepScreenOn();
    void ShowPayNotEnableDialog(const ZephParam& param, std::function<void(const std::string&)> back);
    void ShowLoading(const ZephText& msg);
    void HideLoading();
    static void LogCustom(const std::string& eventName, const std::string& eventValue);
    static void PutToGlobalFromParamForSelect(const std::string& key, const ZephText& value);
    static void CheckAndPutToGlobalFromParamForSelect(const ZephParam* param);
    void SetInitParam(std::shared_ptr<ZephParam> param);
    const ZephParam& initParam() const { return *_initParam; }
    void InitShare();
    std::string GetDeviceId();
    static std::string ExceptionToMsg(const std::exception& e, std::string_view tag);

    // JSON of the host's records as the SDK logs and keeps them.
    static std::string SystemInfoJson(const engine::HostSystemInfo& info);

private:
    std::optional<engine::HostSystemInfo> _wxSysInfo;
    std::shared_ptr<ZephParam> _initParam = std::make_shared<ZephParam>();
    ZephInvoker* _invoker = nullptr;
    engine::HostListenerId _keepOnShow = 0;
};

}  // namespace ZephSDK
