#pragma once
// The editor client: operations of ZephSDKClientEditorImpl by name; everything else is refused with a log.
#include <memory>

#include "shell/sdk/core/ZephClient.h"
#include "shell/sdk/facade/ZephSDKClientEditorImpl.h"

namespace ZephSDK {

class ZephSDKClientEditor : public ZephClient, public ZephInvokerReceiver {
public:
    ZephSDKClientEditor() : _impl(std::make_unique<ZephSDKClientEditorImpl>()) {}

    ZephText invoke(std::string_view apiName, const ZephText& jsonStr) override;
    bool isSupport(std::string_view apiName) override { return _impl->Find(apiName) != nullptr; }
    bool setCallbackDefault(std::string_view, std::string_view) override { return false; }
    void setInvoker(ZephInvoker* invoker) override { _impl->setInvoker(invoker); }

private:
    std::unique_ptr<ZephSDKClientEditorImpl> _impl;
};

}  // namespace ZephSDK
