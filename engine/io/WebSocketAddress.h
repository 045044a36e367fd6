#pragma once
// The parts of a "ws://" / "wss://" URL that a WebSocket connection needs, with the connect-to overrides
// applied (the certificate is still checked against the named host).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

struct WebSocketAddress {
    bool secure = false;
    std::string host;        // as named in the URL, without brackets
    std::uint16_t port = 0;  // named or default (80 / 443)
    std::string target;      // path and query, at least "/"
    std::string connectHost; // where the TCP connection goes
    std::uint16_t connectPort = 0;
    bool hostIsAddress = false;  // an IP literal: no SNI, the certificate must name the address

    // Host header value: host, bracketed when IPv6, with ":port" unless it is the scheme's default.
    std::string HostHeader() const;

    // Fails for anything but a well-formed ws/wss URL (no user info, port 1..65535).
    static Result<WebSocketAddress> Parse(std::string_view url, const std::vector<std::string>& connectTo);
};

}  // namespace engine
