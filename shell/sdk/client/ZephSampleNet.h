#pragma once
// The SDK's HTTP client: each request is a ZephPCNet routine on the SDK's global component.
#include "shell/sdk/client/IPCNet.h"

namespace ZephSDK {

class ZephSampleNet : public IPCNet {
public:
    void Get(const std::string& url, std::shared_ptr<ZephParam> param, ZephPCNetBack back,
             ZephRetryDelays retryDelayMs) override {
        Request(false, url, std::move(param), std::move(back), std::move(retryDelayMs));
    }
    void Request(bool isPost, const std::string& url, std::shared_ptr<ZephParam> param, ZephPCNetBack back,
                 ZephRetryDelays retryDelayMs);
};

// The HTTP layer every SDK service goes through (replaceable, for tests and benchmarks).
class ZephPCNetWrapper {
public:
    static IPCNet& Impl();
    // Null puts the default client back.
    static void SetImpl(IPCNet* impl);
    static void Get(const std::string& url, std::shared_ptr<ZephParam> param, ZephPCNetBack back,
                    ZephRetryDelays retryDelayMs = std::nullopt) {
        Impl().Get(url, std::move(param), std::move(back), std::move(retryDelayMs));
    }
};

}  // namespace ZephSDK
