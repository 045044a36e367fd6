#include "engine/io/WebSocketAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

// An IPv4 or IPv6 address (an IPv6 one may carry a "%zone"), as the socket layer would take it without a
// name lookup. inet_pton rather than Asio's parser, so the WebAssembly build needs no Boost.
bool IsIpAddress(const std::string& host) {
    unsigned char buf[16];
    if (inet_pton(AF_INET, host.c_str(), buf) == 1) return true;
    // inet_pton accepts no zone, so "fe80::1%eth0" is tested as "fe80::1"; the caller's string
    // keeps its zone.
    const std::string v6 = host.substr(0, host.find('%'));
    return inet_pton(AF_INET6, v6.c_str(), buf) == 1;
}

bool ParsePort(std::string_view text, std::uint16_t& port) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "80x" stops early, "" and "-1" fail to parse, and 0 and 70000
    // are out of range. On failure `port` keeps its previous value.
    if (ec != std::errc{} || end != text.data() + text.size() || value == 0 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// "host" or "[v6]" at the front of text, followed by ':' or the end; the rest goes to `rest`.
bool TakeHost(std::string_view text, std::string& host, std::string_view& rest) {
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string_view::npos) return false;
        // The brackets are dropped: "[::1]:8443" gives host "::1" and rest ":8443". Whatever
        // follows the bracket is returned unchecked, so callers must test for the ':' themselves.
        host = std::string(text.substr(1, close - 1));
        rest = text.substr(close + 1);
    } else {
        auto colon = text.find(':');
        host = std::string(text.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon);
    }
    return !host.empty();
}

// Host and target end up in the request line and the Host header: a space or control byte there would
// split or forge them.
bool HasSpaceOrControl(std::string_view text) {
    // Taken as unsigned char, bytes from 0x80 up don't turn negative and pass for control
    // characters.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One "host:port:connect_host:connect_port" entry.
bool ParseConnectTo(std::string_view entry, std::string& host, std::uint16_t& port, std::string& toHost,
                    std::uint16_t& toPort) {
    std::string_view rest;
    if (HasSpaceOrControl(entry)) return false;
    if (!TakeHost(entry, host, rest) || rest.empty() || rest.front() != ':') return false;
    rest.remove_prefix(1);
    // With "example.com:443:[::1]:8443", the rest is now "443:[::1]:8443"; the port ends at the
    // first colon, and TakeHost then deals with the colons inside the brackets.
    auto colon = rest.find(':');
    if (colon == std::string_view::npos || !ParsePort(rest.substr(0, colon), port)) return false;
    rest.remove_prefix(colon + 1);
    std::string_view after;
    if (!TakeHost(rest, toHost, after) || after.size() < 2 || after.front() != ':') return false;
    return ParsePort(after.substr(1), toPort);
}

}  // namespace

std::string WebSocketAddress::HostHeader() const {
    // Only an IPv6 host contains a colon; it gets its brackets back so that the port stays
    // distinguishable, as in "[::1]:8443".
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != (secure ? 443 : 80)) h += ":" + std::to_string(port);
    return h;
}

Result<WebSocketAddress> WebSocketAddress::Parse(std::string_view url, const std::vector<std::string>& connectTo) {
    WebSocketAddress a;
    if (HasSpaceOrControl(url)) return Fail("WebSocket URL with a space or control character");
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return Fail("not a WebSocket URL: no scheme");
    std::string schemeText = Lower(std::string(url.substr(0, scheme)));
    if (schemeText == "wss") a.secure = true;
    else if (schemeText != "ws") {
        return Fail("not a WebSocket URL: scheme \"" + schemeText + "\"");
    }
    std::string_view rest = url.substr(scheme + 3);
    auto slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    std::string_view target = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    // A fragment is never sent to the server: "/chat?x=1#top" becomes "/chat?x=1".
    if (auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
    if (authority.find('@') != std::string_view::npos) return Fail("WebSocket URL with user info is refused");
    std::string_view portText;
    if (!TakeHost(authority, a.host, portText)) return Fail("WebSocket URL without a host");
    a.port = a.secure ? 443 : 80;
    if (!portText.empty() && (portText.front() != ':' || !ParsePort(portText.substr(1), a.port))) {
        return Fail("WebSocket URL with a bad port");
    }
    a.host = Lower(a.host);
    a.target = target.empty() ? "/" : std::string(target);
    if (a.target.front() == '?') a.target.insert(a.target.begin(), '/');
    a.hostIsAddress = IsIpAddress(a.host);
    a.connectHost = a.host;
    a.connectPort = a.port;
    for (const auto& entry : connectTo) {
        std::string host, toHost;
        std::uint16_t port = 0, toPort = 0;
        if (!ParseConnectTo(entry, host, port, toHost, toPort)) continue;
        // Both sides are compared in lower case and with the default port filled in, so an entry
        // for port 443 matches a wss URL that names no port. The first match wins; malformed
        // entries are skipped without an error.
        if (Lower(host) == a.host && port == a.port) {
            a.connectHost = toHost;
            a.connectPort = toPort;
            break;
        }
    }
    return a;
}

}  // namespace engine
