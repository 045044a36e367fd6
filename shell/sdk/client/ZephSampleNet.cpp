/*
 * Chooses the HTTP client that SDK requests go through and runs each request as a ZephPCNet
 * routine. The wrapper looks the client up on every call, so one set with SetImpl serves from the
 * next request on.
 */
#include "shell/sdk/client/ZephSampleNet.h"

#include <exception>
#include <typeinfo>

#include "shell/sdk/client/ZephPCGlobalBehaviour.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCNet.h"

namespace ZephSDK {
namespace {
ZephSampleNet& DefaultNet() {
    static ZephSampleNet net;
    return net;
}
IPCNet*& Current() {
    static IPCNet* impl = nullptr;
    return impl;
}
}  // namespace

IPCNet& ZephPCNetWrapper::Impl() { return Current() ? *Current() : DefaultNet(); }

// Only the pointer is kept, so the caller must keep the replacement alive until it is swapped out.
void ZephPCNetWrapper::SetImpl(IPCNet* impl) { Current() = impl; }

void ZephSampleNet::Request(bool isPost, const std::string& url, std::shared_ptr<ZephParam> param, ZephPCNetBack back,
                            ZephRetryDelays retryDelayMs) {
    auto net = std::make_shared<ZephPCNet>();
    net->retryDelay = std::move(retryDelayMs);
    try {
        auto& behaviour = ZephPCGlobalBehaviour::Instance();
        // back is not moved here because the handler below still calls it when starting the
        // request throws.
        if (isPost) net->Post(behaviour, url, std::move(param), back);
        else net->Get(behaviour, url, std::move(param), back);
    } catch (const std::exception& e) {
        const std::string text = std::string(typeid(e).name()) + ", " + e.what();
        ZephPCLog::LogAlways("http request Exception: " + text);
        if (back) back(-1, text, {});
    }
}

}  // namespace ZephSDK
