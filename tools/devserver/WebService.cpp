/*
 * Opens the plain and TLS listeners and hands each accepted connection to a session coroutine of
 * its own. Start builds the routes and the session environment, binds both ports, publishes them
 * and starts one accept loop per listener; Stop closes the listeners, which ends those loops.
 */
#include "tools/devserver/WebService.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace devserver {
namespace asio = boost::asio;
using asio::ip::tcp;

std::shared_ptr<tcp::acceptor> ListenLoopback(asio::io_context& io, const std::string& address, unsigned short port,
                                              std::string* error) {
    boost::system::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec || !ip.is_loopback()) {
        if (error) *error = "listen address must be a loopback address: " + address;
        return nullptr;
    }
    auto acceptor = std::make_shared<tcp::acceptor>(io);
    const tcp::endpoint endpoint(ip, port);
    acceptor->open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec keeps the first failure for the
    // message below.
    if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error) *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
        return nullptr;
    }
    return acceptor;
}

namespace {

// The loop keeps the acceptor alive through its own shared pointer but holds env by reference, so
// env must outlast it. A null tls means plain HTTP.
asio::awaitable<void> AcceptLoop(std::shared_ptr<tcp::acceptor> acceptor, asio::ssl::context* tls, SessionEnv& env) {
    for (;;) {
        boost::system::error_code ec;
        tcp::socket socket = co_await acceptor->async_accept(asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            // Closing the acceptor ends the loop; after an accept that failed for another reason
            // it goes on to the next.
            if (ec == asio::error::operation_aborted || !acceptor->is_open()) co_return;
            continue;
        }
        socket.set_option(tcp::no_delay(true), ec);
        auto executor = acceptor->get_executor();
        if (tls) asio::co_spawn(executor, ServeTlsConnection(std::move(socket), *tls, env), asio::detached);
        else asio::co_spawn(executor, ServePlainConnection(std::move(socket), env), asio::detached);
    }
}

}  // namespace

bool WebService::Start(ServiceContext& ctx, std::string* error) {
    routes_ = std::make_unique<WebRoutes>(ctx.files, ctx.rules, ctx.log, ctx.describe);
    env_ = std::make_unique<SessionEnv>(SessionEnv{*routes_, ctx.log, ctx.upgrades, ctx.options.verbose});
    auto http = ListenLoopback(ctx.io, ctx.options.bindAddress, ctx.options.httpPort, error);
    if (!http) return false;
    auto https = ListenLoopback(ctx.io, ctx.options.bindAddress, ctx.options.httpsPort, error);
    if (!https) return false;
    // Published only once both listeners are open, and read back from the sockets because a
    // configured port of 0 becomes whichever port the system picked.
    ctx.publishPort("http", http->local_endpoint().port());
    ctx.publishPort("https", https->local_endpoint().port());
    asio::co_spawn(ctx.io, AcceptLoop(http, nullptr, *env_), asio::detached);
    asio::co_spawn(ctx.io, AcceptLoop(https, &ctx.tls, *env_), asio::detached);
    acceptors_ = {http, https};
    return true;
}

void WebService::Stop() {
    for (auto& a : acceptors_) {
        boost::system::error_code ec;
        a->close(ec);
    }
}

}  // namespace devserver
