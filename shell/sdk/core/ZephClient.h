#pragma once
// The transport the dispatcher drives: a native bridge or the mini-game client.
#include <string_view>

#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/core/ZephType.h"

namespace ZephSDK {

class ZephInvoker;

class ZephClient {
public:
    virtual ~ZephClient() = default;
    // Starts the API with the parameters' JSON text; returns what the API answers at once (often null).
    virtual ZephText invoke(std::string_view apiName, const ZephText& jsonStr) = 0;
    // Starts the API with the parameters themselves. A client in the same process overrides this to hand
    // them on without writing them out; by default they cross as their JSON text.
    virtual ZephText invokeWithParam(std::string_view apiName, const ZephParam& param) {
        return invoke(apiName, ZephText(param.toJson()));
    }
    virtual bool isSupport(std::string_view apiName) = 0;
    // Names the scene object and method that a native transport sends result JSON to.
    virtual bool setCallbackDefault(std::string_view callbackFuncName, std::string_view callbackObjectName) = 0;
};

// A client that delivers results itself implements this; the dispatcher hands itself over when made.
class ZephInvokerReceiver {
public:
    virtual ~ZephInvokerReceiver() = default;
    virtual void setInvoker(ZephInvoker* invoker) = 0;
};

}  // namespace ZephSDK
