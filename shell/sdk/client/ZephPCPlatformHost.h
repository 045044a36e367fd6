#pragma once
// The platform adapter of the mini-game host itself (platform tag "minihost"), over the host interface:
// "init" reads the host's system facts into the global data, runs the WeChat start sequence with the
// launch's channel attribution (ChannelHelper.InitForChannel) and answers when it ends; "login" asks
// the host for a login code and exchanges it at the platform's back end for the user's id. The WeChat
// adapters build the full platform on the same host layer.
#include <memory>
#include <string_view>

#include "shell/sdk/client/ZephPCAbsPlatformAdapter.h"

namespace ZephSDK {

class ZephPCPlatformHost : public ZephPCAbsPlatformAdapter {
public:
    static constexpr std::string_view VERSION = "1.0.0";
    static constexpr std::string_view PLATFORM_TAG = "minihost";
    static constexpr std::string_view PLATFORM_ID = "90";

    ZephPCPlatformHost();
    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }

    void init(ZephParam& param);
    void login(ZephParam& param);
};

}  // namespace ZephSDK
