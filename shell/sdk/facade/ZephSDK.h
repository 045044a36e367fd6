#pragma once
// The one entry to the publisher's services: ZephSDK::invoke(apiName, param, callback). The first call
// through this overload creates the persistent callback holder that native answers are sent to.
#include <string>
#include <string_view>

#include "engine/bridge/SendMessage.h"
#include "engine/core/Component.h"
#include "shell/sdk/core/ZephSDKApi.h"
#include "shell/sdk/facade/ZephSDKClient.h"

namespace ZephSDK {

class ZephSDK : public ZephSDKApi<ZephSDKClient> {
public:
    static constexpr std::string_view VERSION_ZEPHSDK = "3.1.7.5";
    static inline bool hasInit = false;
    // Back to a process that has not initialised the SDK (tests).
    static void ResetState() { hasInit = false; }

    using ZephSDKApi<ZephSDKClient>::invoke;
    static ZephText invoke(std::string_view apiName, ZephParam* param, ZephBack callback);

    // Receives the native side's result text and hands it to the dispatcher.
    class ZephCallbackHolder : public engine::Component, public engine::MessageReceiver {
    public:
        static constexpr std::string_view METHOD = "OnCallbackZeph";

        // The one holder, or null (also after its object was destroyed).
        static ZephCallbackHolder* Instance();
        // Creates "ZephBackObj:" + the client's full name, kept across scene loads, and names it to the client.
        template <typename TClient>
        static void Init() {
            Init(std::string("ZephBackObj:") + std::string(TClient::FULL_NAME));
        }

        void OnCallbackZeph(const std::string& str);
        bool ReceiveMessage(std::string_view methodName, const std::string& text) override;

    private:
        static void Init(const std::string& objectName);
    };
};

}  // namespace ZephSDK
