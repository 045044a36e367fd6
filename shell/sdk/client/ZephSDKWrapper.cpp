/*
 * Passes a facade call through the registry by class name and unpacks the type-erased result;
 * anything that holds no ZephText comes back as null.
 */
#include "shell/sdk/client/ZephSDKWrapper.h"

#include <string>

#include "shell/sdk/client/ZephPCRefUtil.h"

namespace ZephSDK {

ZephText ZephSDKWrapper::invoke(std::string_view apiName, ZephParam* param, ZephBack callback) {
    std::any result = ZephPCRefUtil::InvokeStatic(SDK_CLASS, "invoke",
                                                  {std::string(apiName), param, std::move(callback)});
    if (auto* text = std::any_cast<ZephText>(&result)) return *text;
    return std::nullopt;
}

}  // namespace ZephSDK
