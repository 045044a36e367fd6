#pragma once
// The facade's client on the mini-game host: the mini-game client, told its dispatcher by setInvoker.
// Registered as the "minigame" target of ZephSDKClient.
#include "shell/sdk/client/ZephSDKClientPCImpl.h"

namespace ZephSDK {

class ZephSDKClientPC : public ZephSDKClientPCImpl, public ZephInvokerReceiver {
public:
    void setInvoker(ZephInvoker* invoker) override { setInvokerReal(invoker); }
};

}  // namespace ZephSDK
