// The WebAssembly build's WebSocket client: each socket is one of the JavaScript host's sockets
// (connectSocket), which does the TLS, the handshakes and the framing. Its events wait in the host's queue
// until Poll drains them on the main thread, so the program sees the same order as natively: open, the
// messages, then error and close (or close alone), close exactly once.
#include "engine/io/WebSocket.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <unordered_map>

#include "engine/core/FrameLoop.h"
#include "engine/io/WebSocketAddress.h"
#include "engine/io/WebSocketPolling.h"
#include "engine/io/wasm/HostCalls.h"
#include "engine/log/Debug.h"

namespace engine {

using websocket_events::EnsurePolledByPlayer;
using websocket_events::Guarded;

class WebSocket::Session {
public:
    Session(std::string url, WebSocketOptions options) : url(std::move(url)), options(std::move(options)) {}
    const std::string url;
    const WebSocketOptions options;
    int id = 0;
    WebSocketState visible = WebSocketState::Connecting;
    bool connectStarted = false;
    bool closed = false;  // close reported
    OpenHandler onOpen;
    ErrorHandler onError;
    CloseHandler onClose;
    MessageHandler onMessage;
};

namespace {

// Sockets by host id; a session stays here until its close is reported, so events reach it after the
// WebSocket object is gone (as natively).
std::unordered_map<int, std::shared_ptr<WebSocket::Session>>& Sockets() {
    static auto* sockets = new std::unordered_map<int, std::shared_ptr<WebSocket::Session>>;
    return *sockets;
}

// Closes of sockets that never reached the host, reported from the next poll like every other event.
std::vector<std::shared_ptr<WebSocket::Session>>& LocalCloses() {
    static auto* closes = new std::vector<std::shared_ptr<WebSocket::Session>>;
    return *closes;
}

void ReportClose(WebSocket::Session& s, int code, const std::string& reason) {
    if (s.closed) return;
    s.closed = true;
    s.visible = WebSocketState::Closed;
    if (s.onClose) Guarded("WebSocket close handler", [&] { s.onClose(code, reason); });
}

std::size_t g_delivered = 0;

}  // namespace

WebSocket::WebSocket(std::string url, WebSocketOptions options)
    : session_(std::make_shared<Session>(std::move(url), std::move(options))) {}

WebSocket::~WebSocket() {
    if (!session_) return;
    const auto state = session_->visible;
    if (state == WebSocketState::Open || (state == WebSocketState::Connecting && session_->connectStarted))
        CloseAsync(1001, "going away");
}

void WebSocket::OnOpen(OpenHandler handler) { session_->onOpen = std::move(handler); }
void WebSocket::OnError(ErrorHandler handler) { session_->onError = std::move(handler); }
void WebSocket::OnClose(CloseHandler handler) { session_->onClose = std::move(handler); }
void WebSocket::OnMessage(MessageHandler handler) { session_->onMessage = std::move(handler); }

void WebSocket::ConnectAsync() {
    if (session_->connectStarted || session_->visible != WebSocketState::Connecting)
        throw std::logic_error("WebSocket connect was already started");
    auto parsed = WebSocketAddress::Parse(session_->url, session_->options.connectTo);
    if (!parsed) throw std::invalid_argument(parsed.error());
    EnsurePolledByPlayer();
    session_->connectStarted = true;
    nlohmann::json o;
    o["caFile"] = session_->options.caFile;
    o["connectTo"] = session_->options.connectTo;
    o["maxMessageSize"] = session_->options.maxMessageSize;
    o["handshakeTimeout"] = session_->options.handshakeTimeout.count();
    o["idleTimeout"] = session_->options.idleTimeout.count();
    session_->id = vorn_host_ws_open(session_->url.c_str(), o.dump().c_str());
    Sockets()[session_->id] = session_;
}

void WebSocket::SendAsync(std::vector<std::uint8_t> data, SendHandler done) { Send(std::move(data), true, std::move(done)); }

void WebSocket::SendTextAsync(std::string text, SendHandler done) {
    Send(std::vector<std::uint8_t>(text.begin(), text.end()), false, std::move(done));
}

void WebSocket::Send(std::vector<std::uint8_t> data, bool binary, SendHandler done) {
    if (session_->visible != WebSocketState::Open)
        throw std::logic_error("WebSocket is not open (readyState " + std::to_string(static_cast<int>(session_->visible)) + ")");
    const bool sent = vorn_host_ws_send(session_->id, data.data(), static_cast<int>(data.size()), binary ? 1 : 0) != 0;
    if (done) Guarded("WebSocket send handler", [&] { done(sent ? std::string() : "WebSocket closed before the message was sent"); });
}

void WebSocket::CloseAsync(int code, std::string reason) {
    auto& s = *session_;
    if (s.visible == WebSocketState::Connecting && !s.connectStarted) {
        s.visible = WebSocketState::Closed;
        LocalCloses().push_back(session_);
        return;
    }
    if (s.visible != WebSocketState::Connecting && s.visible != WebSocketState::Open) return;
    s.visible = WebSocketState::Closing;
    vorn_host_ws_close(s.id, code, reason.c_str());
}

WebSocketState WebSocket::readyState() const { return session_->visible; }
const std::string& WebSocket::url() const { return session_->url; }

std::size_t WebSocket::Poll() {
    g_delivered = 0;
    auto closes = std::exchange(LocalCloses(), {});
    for (auto& s : closes) {
        ++g_delivered;
        ReportClose(*s, 1006, "closed before connecting");
    }
    if (!Sockets().empty()) vorn_host_ws_drain();
    return g_delivered;
}

}  // namespace engine

// The host's socket events, from vorn_host_ws_drain: 0 open, 1 binary message, 2 text message, 3 error,
// 4 close (with its code).
extern "C" EMSCRIPTEN_KEEPALIVE void vorn_ws_event(int id, int kind, const std::uint8_t* data, int size, int code) {
    using engine::WebSocketState;
    const auto it = engine::Sockets().find(id);
    if (it == engine::Sockets().end()) return;
    auto session = it->second;
    auto& s = *session;
    ++engine::g_delivered;
    switch (kind) {
    case 0:
        // A close asked for while connecting: no open is reported, the close follows.
        if (s.visible != WebSocketState::Connecting) return;
        s.visible = WebSocketState::Open;
        if (s.onOpen) engine::Guarded("WebSocket open handler", s.onOpen);
        break;
    case 1:
    case 2:
        // Messages that arrive after a close was asked for are not handed out any more.
        if (s.visible != WebSocketState::Open || !s.onMessage) return;
        engine::Guarded("WebSocket message handler", [&] {
            s.onMessage(std::vector<std::uint8_t>(data, data + size), kind == 1);
        });
        break;
    case 3:
        if (s.closed || !s.onError) return;
        engine::Guarded("WebSocket error handler", [&] { s.onError(std::string(reinterpret_cast<const char*>(data), size)); });
        break;
    default:
        engine::Sockets().erase(id);
        engine::ReportClose(s, code, std::string(reinterpret_cast<const char*>(data), size));
        break;
    }
}
