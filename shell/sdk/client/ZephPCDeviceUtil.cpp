/*
 * Finds a MAC address for the machine by running ipconfig on Windows and choosing one adapter from
 * its text. GetMacAddr tries the interface lookup first and falls back to the listing, whose lines
 * ParseIpConfig walks from top to bottom.
 */
#include "shell/sdk/client/ZephPCDeviceUtil.h"

#include <vector>

#include "engine/app/Application.h"
#include "engine/text/Str.h"
#include "shell/sdk/client/ZephPCUtil.h"

namespace ZephSDK {
namespace {
// Offset of the value behind the label, its dots and the colon. It counts from the label's first
// letter, so it fits only lines already trimmed.
constexpr std::size_t kValueColumn = 36;
}  // namespace

bool ZephPCDeviceUtil::IsWindows() {
    const auto platform = engine::Application::platform();
    return platform == engine::RuntimePlatform::WindowsEditor || platform == engine::RuntimePlatform::WindowsPlayer;
}

std::string ZephPCDeviceUtil::GetMacAddr() {
    if (!IsWindows()) return "000000000000";
    if (auto mac = GetMacByNetworkInterface()) return *mac;
    // On Windows an empty string means that no address was found; the twelve zeros stand for other
    // platforms.
    return GetMacByIpConfig().value_or("");
}

std::optional<std::string> ZephPCDeviceUtil::GetMacByNetworkInterface() {
    // The engine reports no network interfaces; the command shell's listing is the source.
    return std::nullopt;
}

std::optional<std::string> ZephPCDeviceUtil::GetMacByIpConfig() {
    // Code page 437 makes the listing English. The command is fixed: nothing from outside goes into it.
    return ParseIpConfig(ZephPCUtil::RunCmd("chcp 437&&ipconfig/all"));
}

// Addresses are gathered until a "NetBIOS ... Enabled" line picks the latest one; without such a
// line the first wins. For adapters A and B with NetBIOS enabled on B alone the result is B, and
// with it on neither, A.
std::optional<std::string> ZephPCDeviceUtil::ParseIpConfig(std::string_view output) {
    std::vector<std::string> candidates;
    for (const auto& raw : engine::Str::Split(output, {"\r\n", "\n"}, engine::SplitOptions::RemoveEmptyEntries)) {
        const std::string line = engine::Str::Trim(raw);
        if (line.empty()) continue;
        if (line.starts_with("Physical Address")) {
            if (line.size() > kValueColumn) candidates.push_back(line.substr(kValueColumn));
        } else if (line.starts_with("DNS Servers")) {
            // A "::" in this value discards every address gathered so far, those of earlier
            // adapters included.
            if (line.size() > kValueColumn && line.substr(kValueColumn).find("::") != std::string::npos) candidates.clear();
        } else if (!candidates.empty() && line.starts_with("NetBIOS") && line.find("Enabled") != std::string::npos) {
            return candidates.back();
        }
    }
    if (candidates.empty()) return std::nullopt;
    return candidates.front();
}

}  // namespace ZephSDK
