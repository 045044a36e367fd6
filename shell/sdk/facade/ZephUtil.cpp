/*
 * Sends a toast through the facade's invoke and prefixes the SDK's log lines; a toast without a
 * message goes out with empty content rather than none.
 */
#include "shell/sdk/facade/ZephUtil.h"

#include <string>

#include "engine/log/Debug.h"
#include "shell/sdk/facade/ZephSDK.h"

namespace ZephSDK {

void ZephUtil::Toast(const ZephText& msg) {
    ZephParam param;
    param.put("content", msg.value_or(""));
    ZephSDK::invoke("toast", &param);
}

void ZephUtil::Log(std::string_view str) { engine::Debug::Log("zephsdk-vge: " + std::string(str)); }

void ZephUtil::LogError(std::string_view str) { engine::Debug::LogError("zephsdk-vge: " + std::string(str)); }

}  // namespace ZephSDK
