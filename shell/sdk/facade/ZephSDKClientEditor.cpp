/*
 * Finds an operation by name, parses the JSON text into a parameter and runs the operation through
 * its member pointer.
 */
#include "shell/sdk/facade/ZephSDKClientEditor.h"

#include "engine/log/Debug.h"

namespace ZephSDK {

ZephText ZephSDKClientEditor::invoke(std::string_view apiName, const ZephText& jsonStr) {
    auto op = _impl->Find(apiName);
    if (op == nullptr) {
        engine::Debug::LogError("调用取消，AurelSDK在Editor无 " + std::string(apiName) + " 功能，需打Android/iOS包才有");
        return std::nullopt;
    }
    ZephParam param(jsonStr);
    return ((*_impl).*op)(param);
}

}  // namespace ZephSDK
