#pragma once
// The device's network address, the device id of desktop hosts ("000000000000" elsewhere; the mini-game
// host's platform adapter puts the host's own device id).
#include <optional>
#include <string>
#include <string_view>

namespace ZephSDK {

class ZephPCDeviceUtil {
public:
    static bool IsWindows();
    static std::string GetMacAddr();
    static std::optional<std::string> GetMacByNetworkInterface();
    static std::optional<std::string> GetMacByIpConfig();
    // The physical address in the English output of "ipconfig/all" (the walk GetMacByIpConfig does).
    static std::optional<std::string> ParseIpConfig(std::string_view output);
};

}  // namespace ZephSDK
