#pragma once
// Static front over one dispatcher and one client of class T, both made when first used.
#include <string_view>

#include "shell/sdk/core/ZephInvoker.h"

namespace ZephSDK {

template <typename T>
class ZephSDKApi {
public:
    static ZephInvoker& invoker() {
        static ZephInvoker _invoker(std::make_unique<T>());
        return _invoker;
    }

    static bool isSupport(std::string_view apiName) { return invoker().isSupport(apiName); }
    static ZephText invoke(std::string_view apiName) { return invoker().invoke(apiName, nullptr, nullptr); }
    static ZephText invoke(std::string_view apiName, ZephParam* param) { return invoker().invoke(apiName, param, nullptr); }
    static ZephText invoke(std::string_view apiName, ZephBack callback) {
        return invoker().invoke(apiName, nullptr, std::move(callback));
    }
    static ZephText invoke(std::string_view apiName, ZephParam* param, ZephBack callback) {
        return invoker().invoke(apiName, param, std::move(callback));
    }
    // The receiver is named by its method name (C++ has no name for a function value).
    static bool setCallbackDefault(std::string_view callbackFuncName, std::string_view callbackObjectName) {
        return invoker().setCallbackDefault(callbackFuncName, callbackObjectName);
    }
    static void onCallbackDefault(const ZephText& jsonStr) { invoker().onCallbackDefault(jsonStr); }
};

}  // namespace ZephSDK
