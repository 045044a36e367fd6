#pragma once
// Base of the platform adapters on the WeChat host: brings the WeChat operations (WxOtherApiAdapter)
// with it and guards the payment start (no second request within a second, payment closed on iOS by the
// remote configuration, an order id before the host's payment).
#include <cstdint>
#include <functional>
#include <string>

#include "shell/sdk/client/ZephPCAbsPlatformAdapter.h"

namespace ZephSDK {

class ZephPCWxMiniPlatformBase : public ZephPCAbsPlatformAdapter {
public:
    static constexpr std::int64_t PAY_INTERVAL_MS = 1000;

    ZephPCWxMiniPlatformBase();
    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }

    void init(ZephParam&) {}

    // `back` gets the pay parameter with the order's data merged in; every refusal answers the pay call.
    void PayWithCheckCfgAndOrder(ZephParam& param, std::function<void(ZephParam&)> back);
    void PayGetOrder(const ZephParam& param, std::function<void(ZephParam&)> back);

    static void LogCustom(const std::string& eventName, const std::string& eventValue);
    static std::string ExceptionToMsg(const std::exception& e, std::string_view tag);

    // Milliseconds on the player's real clock (virtual under a virtual clock).
    static std::int64_t NowMs();

protected:
    std::int64_t _lastPayMs = 0;
    bool _hasPaid = false;  // a first request is never refused, whatever the clock reads
};

}  // namespace ZephSDK
