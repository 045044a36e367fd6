#pragma once
// What the mini-game client tests share: an answer as a callback saw it, the client as the facade builds
// it (told its dispatcher), and a callback that records answers.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/core/ZephInvoker.h"

namespace ZephSDK::test {

struct Got {
    std::int32_t code;
    std::string msg;
    std::string data;
};

class TestClient : public ZephSDKClientPCImpl, public ZephInvokerReceiver {
public:
    void setInvoker(ZephInvoker* invoker) override { setInvokerReal(invoker); }
};

inline ZephBack Recorder(std::vector<Got>& into) {
    return [&into](std::int32_t c, const ZephText& m, const ZephText& d) {
        into.push_back({c, m.value_or("<null>"), d.value_or("<null>")});
    };
}

}  // namespace ZephSDK::test
