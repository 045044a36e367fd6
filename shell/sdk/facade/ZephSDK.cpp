#include "shell/sdk/facade/ZephSDK.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/Debug.h"

namespace ZephSDK {
namespace {
engine::Ref<ZephSDK::ZephCallbackHolder>& HolderRef() {
    static engine::Ref<ZephSDK::ZephCallbackHolder> ref;
    return ref;
}
}  // namespace

ZephText ZephSDK::invoke(std::string_view apiName, ZephParam* param, ZephBack callback) {
    // The holder lives for the process; should its object ever be destroyed (a world reset), the next call
    // makes it again rather than leaving native answers with nowhere to go.
    if (!hasInit || ZephCallbackHolder::Instance() == nullptr) {
        ZephCallbackHolder::Init<ZephSDKClient>();
        hasInit = true;
    }
    return ZephSDKApi<ZephSDKClient>::invoke(apiName, param, std::move(callback));
}

ZephSDK::ZephCallbackHolder* ZephSDK::ZephCallbackHolder::Instance() { return HolderRef().get(); }

void ZephSDK::ZephCallbackHolder::Init(const std::string& objectName) {
    if (Instance() != nullptr) return;
    engine::GameObject* go = engine::GameObject::Create(objectName);
    auto* holder = go->AddComponent<ZephCallbackHolder>();
    engine::Object::DontDestroyOnLoad(go);
    ZephSDKApi<ZephSDKClient>::setCallbackDefault(METHOD, objectName);
    HolderRef() = holder;
}

void ZephSDK::ZephCallbackHolder::OnCallbackZeph(const std::string& str) {
    // Native text is outside input: a reading error must not escape into the message loop.
    try {
        ZephSDKApi<ZephSDKClient>::onCallbackDefault(str);
    } catch (const ZephDuplicateKeyError& e) {
        engine::Debug::LogException(e, "ZephCallbackHolder.OnCallbackZeph");
    }
}

bool ZephSDK::ZephCallbackHolder::ReceiveMessage(std::string_view methodName, const std::string& text) {
    if (methodName != METHOD) return false;
    OnCallbackZeph(text);
    return true;
}

}  // namespace ZephSDK
