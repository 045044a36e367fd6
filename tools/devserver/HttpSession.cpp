/*
 * Runs each client connection as a coroutine that reads a request, gets a `Reply` and plays it
 * out, repeating while the connection may stay open. The plain and TLS entry points differ only in
 * setup and share one templated loop. Faults are carried out here, on the wire: delays, small
 * pieces, short bodies and resets. A WebSocket upgrade with a registered route takes the stream
 * away and ends the loop.
 */
#include "tools/devserver/HttpSession.h"

#include "tools/devserver/AsciiText.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <type_traits>

namespace devserver {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::use_awaitable;

namespace {

// 64 MiB; a larger request body makes the read fail, and the connection ends without a reply.
constexpr std::size_t kMaxBody = 64u << 20;
// Set afresh before each read and write. For a read it covers the wait for a request as well as
// its arrival.
constexpr auto kIdle = std::chrono::seconds(60);

std::string LowerHost(std::string_view host) {
    // "name:port" and "[v6]:port" lose the port.
    std::string h(host);
    // "[::1]:8443" becomes "::1", without its brackets.
    if (!h.empty() && h.front() == '[') {
        const auto close = h.find(']');
        // Only a single colon is taken for a port separator: "CDN.test:8443" becomes "cdn.test",
        // while a bare "::1" is left whole.
        h = close == std::string::npos ? h : h.substr(1, close - 1);
    } else if (const auto colon = h.rfind(':'); colon != std::string::npos && h.find(':') == colon) {
        h.resize(colon);
    }
    return AsciiLower(h);
}

std::string HeaderBlock(const Reply& reply, std::uint64_t contentLength, bool keepAlive) {
    const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(reply.status)));
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                      (reason.empty() ? std::string("Status") : std::string(reason)) + "\r\n";
    out += "Server: vorn-devserver\r\n";
    for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
    // Callers pass the full body size even when less will be sent, which is how the client can
    // notice a truncated body.
    out += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    return out;
}

asio::awaitable<void> Sleep(int ms) {
    if (ms <= 0) co_return;
    asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::milliseconds(ms));
    boost::system::error_code ec;
    // The error is caught in `ec` so that a cancelled timer ends the pause instead of throwing.
    co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
}

void Reset(beast::tcp_stream& lowest) {
    boost::system::error_code ec;
    // Lingering for zero seconds makes the close send a TCP reset instead of an orderly end, and
    // drops unsent data.
    lowest.socket().set_option(asio::socket_base::linger(true, 0), ec);
    lowest.socket().close(ec);
}

template <class Stream>
asio::awaitable<void> Close(Stream& stream) {
    boost::system::error_code ec;
    if constexpr (std::is_same_v<Stream, TlsStream>) {
        // The TLS shutdown waits for the peer's own closing message, so a silent client is given
        // two seconds. Errors are ignored, as the socket is closed either way.
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(2));
        co_await stream.async_shutdown(asio::redirect_error(use_awaitable, ec));
    }
    beast::get_lowest_layer(stream).socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    beast::get_lowest_layer(stream).socket().close(ec);
}

// A plain integer, not an atomic, so sessions have to run on one thread. The first connection gets
// number 1.
std::uint64_t g_connections = 0;

template <class Stream>
asio::awaitable<void> Serve(Stream& stream, SessionEnv& env, const char* scheme) {
    constexpr bool kTls = std::is_same_v<Stream, TlsStream>;
    const std::uint64_t connection = ++g_connections;
    // Lives outside the loop because a read may take in the start of the next request, which the
    // following pass needs.
    beast::flat_buffer buffer;
    for (;;) {
        boost::system::error_code ec;
        // A parser handles one message only, so each request gets a new one.
        http::request_parser<http::string_body> parser;
        parser.body_limit(kMaxBody);
        beast::get_lowest_layer(stream).expires_after(kIdle);
        co_await http::async_read(stream, buffer, parser, asio::redirect_error(use_awaitable, ec));
        if (ec) {
            // These are the usual ways a client leaves between requests and are not worth a
            // message.
            if (ec != http::error::end_of_stream && ec != asio::error::eof && ec != asio::ssl::error::stream_truncated &&
                env.verbose)
                std::fprintf(stderr, "devserver: read: %s\n", ec.message().c_str());
            co_return;
        }
        auto& req = parser.get();
        IncomingRequest in;
        in.scheme = scheme;
        in.method = std::string(req.method_string());
        in.host = LowerHost(std::string(req[http::field::host]));
        in.target = std::string(req.target());
        in.contentType = std::string(req[http::field::content_type]);
        for (const auto& field : req) in.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));

        // Without a matching route the request carries on below and is answered like any other.
        if (beast::websocket::is_upgrade(req)) {
            const std::string path = in.target.substr(0, in.target.find('?'));
            if (const UpgradeRoute* route = env.upgrades.Find(in.host, path, kTls)) {
                // Logged before the hand-over, since the session has no say after it; 101 is
                // recorded whatever the handler goes on to do.
                env.log.Record({scheme, in.method, in.host, in.target, 101, 0, "", connection});
                // The deadline set for the read would otherwise still hang over the handed-over
                // stream and cut it off after a minute.
                beast::get_lowest_layer(stream).expires_never();
                if constexpr (kTls) route->tls(std::move(stream), parser.release());
                else route->plain(std::move(stream), parser.release());
                // The stream has been moved from, so nothing may touch it from here on.
                co_return;
            }
        }
        in.body = std::move(req.body());
        const bool keepAlive = req.keep_alive();
        const bool head = in.method == "HEAD";

        Reply reply = env.routes.Handle(in);
        RequestRecord record{scheme, in.method, in.host, in.target, reply.status, 0, reply.fault, connection};
        co_await Sleep(reply.delayMs);
        if (reply.reset) {
            // Status 0 in the log marks a request that got no answer.
            record.status = 0;
            if (reply.record) env.log.Record(record);
            Reset(beast::get_lowest_layer(stream));
            co_return;
        }
        const bool truncated = reply.truncateAt.has_value();
        // A truncated reply can't keep the connection: the client is still owed body bytes and
        // would take the next reply for them.
        const bool again = keepAlive && !reply.close && !truncated;
        // Renewed because the delay may have used up the time set before the read.
        beast::get_lowest_layer(stream).expires_after(kIdle);
        const std::string header = HeaderBlock(reply, reply.body.size(), again);
        co_await asio::async_write(stream, asio::buffer(header), asio::redirect_error(use_awaitable, ec));
        std::uint64_t sent = 0;
        // HEAD gets the same headers as GET, length included, but no body.
        if (!ec && !head) {
            const std::uint64_t limit = truncated ? *reply.truncateAt : reply.body.size();
            // Without a trickle the body goes out in pieces of 256 KiB. A body of 1000 bytes with
            // a trickle of 400 goes out as 400, 400 and 200, with a pause before the second and
            // third.
            const std::size_t piece = reply.trickleBytes > 0 ? reply.trickleBytes : 256 * 1024;
            while (sent < limit && !ec) {
                if (sent > 0 && reply.trickleBytes > 0) co_await Sleep(reply.trickleIntervalMs);
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(piece, limit - sent));
                // Set per piece and after the pause, so a slow trickle may last far longer than a
                // minute in all.
                beast::get_lowest_layer(stream).expires_after(kIdle);
                co_await asio::async_write(stream, asio::buffer(reply.body.data() + sent, n),
                                           asio::redirect_error(use_awaitable, ec));
                // A piece whose write failed is not counted, even if some of it left.
                if (!ec) sent += n;
            }
        }
        record.bytes = sent;
        // Comes before the error check so that requests whose client went away are logged too.
        if (reply.record) env.log.Record(record);
        if (ec) co_return;
        if (!again) {
            co_await Close(stream);
            co_return;
        }
    }
}

}  // namespace

// Exceptions end here, so one broken session doesn't reach the event loop. `env` is held by
// reference across every suspension and must outlive the session.
asio::awaitable<void> ServePlainConnection(asio::ip::tcp::socket socket, SessionEnv& env) {
    try {
        PlainStream stream(std::move(socket));
        co_await Serve(stream, env, "http");
    } catch (const std::exception& e) {
        if (env.verbose) std::fprintf(stderr, "devserver: http session: %s\n", e.what());
    }
}

asio::awaitable<void> ServeTlsConnection(asio::ip::tcp::socket socket, asio::ssl::context& tls, SessionEnv& env) {
    try {
        TlsStream stream(PlainStream(std::move(socket)), tls);
        boost::system::error_code ec;
        // A client that connects and never completes the handshake is dropped after ten seconds.
        // Failed handshakes leave no entry in the request log, as no request was read.
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(10));
        co_await stream.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(use_awaitable, ec));
        if (ec) {
            // Clients that do not trust the test CA end up here; that is what the TLS tests expect.
            if (env.verbose) std::fprintf(stderr, "devserver: TLS handshake: %s\n", ec.message().c_str());
            co_return;
        }
        co_await Serve(stream, env, "https");
    } catch (const std::exception& e) {
        if (env.verbose) std::fprintf(stderr, "devserver: https session: %s\n", e.what());
    }
}

}  // namespace devserver
