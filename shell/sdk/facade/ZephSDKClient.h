#pragma once
// The client of this process, chosen by build target: "android" (the publisher's Java SDK through the
// Java bridge; the default), "editor" (canned answers) or "minigame" (registered by the mini-game client).
// The dispatcher makes exactly one ZephSDKClient, on first use, over the target chosen by then.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/sdk/core/ZephClient.h"

namespace ZephSDK {

class ZephSDKClient : public ZephClient, public ZephInvokerReceiver {
public:
    static constexpr std::string_view FULL_NAME = "ZephSDK.ZephSDKClient";
    using Factory = std::function<std::unique_ptr<ZephClient>()>;

    // Makes a target name known (replacing an earlier factory of that name).
    static void RegisterTarget(std::string name, Factory factory);
    static bool HasTarget(std::string_view name);
    // Chooses the target for this process; false when the name is unknown or the client already exists.
    static bool UseTarget(std::string_view name);
    static std::string Target();

    ZephSDKClient();

    ZephText invoke(std::string_view apiName, const ZephText& jsonStr) override;
    ZephText invokeWithParam(std::string_view apiName, const ZephParam& param) override;
    bool isSupport(std::string_view apiName) override;
    bool setCallbackDefault(std::string_view callbackFuncName, std::string_view callbackObjectName) override;
    void setInvoker(ZephInvoker* invoker) override;

    ZephClient* target() const { return _target.get(); }

private:
    std::unique_ptr<ZephClient> _target;
};

}  // namespace ZephSDK
