#pragma once
// WebSocket client ("ws://" and "wss://"). Every operation is asynchronous; the sockets' I/O runs on a thread
// of its own that waits in the kernel, and every event is delivered on the main thread from
// WebSocket::Poll(), which the frame loop calls once per frame. The object itself is main-thread only.
//
// TLS is always verified: the peer's chain against the system store plus an optional extra CA file, the
// host name (or IP address) of the URL against the certificate, and SNI is sent for host names. A dead
// server is detected by the idle timeout (a ping is sent when the link goes quiet; without any answer the
// link is given up) instead of being waited on forever.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Same values as the browsers' WebSocket.readyState.
enum class WebSocketState : int { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

struct WebSocketOptions {
    // Extra CA file trusted besides the system store (empty: none).
    std::string caFile;
    // "host:port:connect_host:connect_port" entries: the named host and port are reached at another
    // address; the name checked against the certificate stays the named host.
    std::vector<std::string> connectTo;
    // TCP connect + TLS handshake, then the WebSocket opening handshake, each within this time; also the
    // limit of the closing handshake. Zero: no limit.
    std::chrono::milliseconds handshakeTimeout{10000};
    // Quiet time after which the link is pinged and, with nothing received, given up. Zero: never.
    std::chrono::milliseconds idleTimeout{30000};
    // Largest incoming message; a larger one fails the link (close code 1009).
    std::size_t maxMessageSize = 16u << 20;
};

class WebSocket {
public:
    using OpenHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const std::string& message)>;
    using CloseHandler = std::function<void(int code, const std::string& reason)>;
    using MessageHandler = std::function<void(const std::vector<std::uint8_t>& data, bool isBinary)>;
    // Called once per message handed to SendAsync: empty text when written, else the failure.
    using SendHandler = std::function<void(const std::string& error)>;

    WebSocket(std::string url, WebSocketOptions options = {});
    // A socket that is still connecting or open is closed ("going away"). Events that are already on their
    // way still reach the handlers, so handlers must not point at things that die with this object.
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Events. An abnormal end (network failure, refused certificate, timeout, too large a message) reports
    // error and then close (code 1006, or 1009 for too large a message); a close handshake reports close
    // only. Close is reported exactly once per socket, also when the connect attempt fails.
    void OnOpen(OpenHandler handler);
    void OnError(ErrorHandler handler);
    void OnClose(CloseHandler handler);
    void OnMessage(MessageHandler handler);

    // Starts resolving, connecting and the handshakes. Throws std::invalid_argument for a URL that is not
    // ws:// or wss:// and std::logic_error when called a second time.
    void ConnectAsync();
    // Queues one message; messages are written in order. Throws std::logic_error when the socket is not open.
    void SendAsync(std::vector<std::uint8_t> data, SendHandler done = {});
    void SendTextAsync(std::string text, SendHandler done = {});
    // Starts the close handshake (or abandons a connect in progress); nothing when closing or closed.
    void CloseAsync(int code = 1000, std::string reason = {});

    WebSocketState readyState() const;
    const std::string& url() const;

    // Runs every event that is ready, without blocking; call once per frame on the main thread.
    // Returns the number of events delivered.
    static std::size_t Poll();

    class Session;

private:
    void Send(std::vector<std::uint8_t> data, bool binary, SendHandler done);

    std::shared_ptr<Session> session_;
};

}  // namespace engine
