#pragma once
// One client connection to the web listeners: reads requests (keep-alive), asks WebRoutes for the reply,
// writes it the way the reply says (delay, trickle, truncation, reset), records it, and hands WebSocket
// upgrades to the registered service.
#include "tools/devserver/RequestLog.h"
#include "tools/devserver/UpgradeRoutes.h"
#include "tools/devserver/WebRoutes.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace devserver {

struct SessionEnv {
    WebRoutes& routes;
    RequestLog& log;
    UpgradeRoutes& upgrades;
    bool verbose = false;
};

boost::asio::awaitable<void> ServePlainConnection(boost::asio::ip::tcp::socket socket, SessionEnv& env);
boost::asio::awaitable<void> ServeTlsConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls,
                                                SessionEnv& env);

}  // namespace devserver
