// Addresses come from settings, the server list and scripts. The WebSocket and local-file parsers must
// refuse malformed ones with a reason and hand back only well-formed parts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/LocalUrl.h"
#include "engine/io/WebSocketAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A newline splits the input into a URL and one connect-to override.
    const auto newline = input.find('\n');
    const auto url = input.substr(0, newline);
    std::vector<std::string> connectTo;
    if (newline != std::string_view::npos) connectTo.emplace_back(input.substr(newline + 1));

    if (const auto parsed = engine::WebSocketAddress::Parse(url, connectTo)) {
        const engine::WebSocketAddress& address = *parsed;
        if (address.port == 0 || address.connectPort == 0 || address.target.empty() || address.target[0] != '/') {
            __builtin_trap();
        }
        if (address.host.empty() || address.connectHost.empty()) __builtin_trap();
        // Host and target go into the request line and headers: no spaces or control bytes may reach them.
        for (const std::string& part : {address.HostHeader(), address.target, address.connectHost}) {
            for (const unsigned char c : part) {
                if (c <= ' ' || c == 0x7f) __builtin_trap();
            }
        }
    } else if (parsed.error().empty()) {
        __builtin_trap();
    }

    const bool local = engine::IsLocalUrl(url);
    if (const auto parsed = engine::ParseLocalUrl(url)) {
        if (!local || parsed->path.empty()) __builtin_trap();
        if (parsed->kind == engine::LocalUrl::Kind::Jar && !parsed->entry.empty() && parsed->entry[0] == '/') {
            __builtin_trap();
        }
    }
    return 0;
}
