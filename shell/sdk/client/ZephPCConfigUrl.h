#pragma once
// The publisher's server addresses: the API host (remote configuration, init information), the SDK host
// (order ids) and the data host's event push endpoint. Defaults are settings ([sdk] zeph_api_host,
// zeph_api_host_test, zeph_sdk_host, zeph_sdk_host_test, yd_push_url); the init parameter may name others.
#include <string>
#include <string_view>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephPCConfigUrl {
public:
    struct State {
        bool loaded = false;
        std::string LOG_YD_URL, HOST_ZEPHAPI, HOST_ZEPHSDK, ZEPH_INIT_URL, ZEPH_ORDER_URL, ZEPH_ZEPHCFG_URL;
    };
    // The addresses, with the class defaults read from the settings on first use.
    static const State& Urls();
    static void ResetState();

    static void Init(const ZephParam* param);
    static void UpdateUrlPath();
    // The parameter's value when it is not empty and begins with "http" (any case), else the default.
    static std::string GetUrlFromParam(const ZephParam* param, std::string_view key, const std::string& defaultUrl);
    static void PutInitParamUrlToGlobalIfNotEmpty(const ZephParam* param, std::string_view key);
    static bool IsTestServer(const ZephParam* param);

private:
    static State& state();
};

}  // namespace ZephSDK
