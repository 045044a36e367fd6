#pragma once
// Connection upgrades (WebSocket) offered on the devserver's HTTP and HTTPS listeners. A service registers
// a handler for a host and path pattern; the session hands the stream and the upgrade request over.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;
using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

struct UpgradeRoute {
    std::string host = "*";  // glob, case-insensitive
    std::string path = "*";  // glob over the path without the query
    std::function<void(PlainStream&&, UpgradeRequest&&)> plain;  // may be empty: not offered over plain HTTP
    std::function<void(TlsStream&&, UpgradeRequest&&)> tls;      // may be empty: not offered over HTTPS
};

class UpgradeRoutes {
public:
    void Add(UpgradeRoute route) { routes_.push_back(std::move(route)); }
    const UpgradeRoute* Find(std::string_view host, std::string_view path, bool tls) const;

private:
    std::vector<UpgradeRoute> routes_;
};

}  // namespace devserver
