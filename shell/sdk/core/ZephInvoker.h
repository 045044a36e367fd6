#pragma once
// The call/callback dispatcher: stores each callback under a fresh "_id_" carried in the parameters,
// hands name and JSON to the client, and matches result JSON coming back to the waiting callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephClient.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephInvoker {
public:
    struct InvokeItem {
        std::string ApiName;
        ZephBack Callback;
    };

    // Observers told of every call (before any check) and of every delivered callback.
    static inline std::function<void(std::string_view apiName, const ZephParam* param)> ObserveOnInvoke;
    static inline std::function<void(const ZephText& apiName, std::int32_t code, const ZephText& msg,
                                     const ZephText& data)>
        ObserveOnCallback;

    explicit ZephInvoker(std::unique_ptr<ZephClient> client);
    virtual ~ZephInvoker() = default;
    ZephInvoker(const ZephInvoker&) = delete;
    ZephInvoker& operator=(const ZephInvoker&) = delete;

    bool isSupport(std::string_view apiName);
    // Writes "_id_" into the caller's `param` when a callback is given.
    ZephText invoke(std::string_view apiName, ZephParam* param, ZephBack callback);
    bool setCallbackDefault(std::string_view callbackFuncName, std::string_view callbackObjectName);
    void onCallbackDefault(const ZephText& jsonStr);
    // One answer already taken apart, as an in-process client gives it: the call's "_id_" and "_keep_",
    // the code, message and data text (what onCallbackDefault reads out of result JSON).
    void onCallbackParts(const ZephText& id, const ZephText& keep, std::int32_t code, const ZephText& msg,
                         const ZephText& data, const ZephText& apiName = std::nullopt);
    void RemoveBack(const std::string& id);
    // Local time in 100 ns ticks since 0001-01-01, "_", a random number 1000000..1999999.
    virtual std::string CreateCallbackId();

    ZephClient* client() const { return _client.get(); }
    std::size_t PendingCount() const { return _backs.size(); }

private:
    std::unique_ptr<ZephClient> _client;
    std::unordered_map<std::string, InvokeItem> _backs;
    std::mt19937 _random;
};

}  // namespace ZephSDK
