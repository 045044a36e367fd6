/*
 * Runs a connect attempt over an engine::WebSocket and turns its events into the two callbacks
 * given to Connect. Connect installs handlers that hold a weak reference and the attempt's
 * generation number, then starts the client; the event methods drop an event whose number is not
 * the current one. isConnecting_ marks the time from the start to the first result and decides
 * whether an error or a close counts as a failed connect. Send failures go to the handler passed
 * with that send.
 */
#include "shell/net/WebSocketLayer.h"

#include "engine/core/Settings.h"
#include "engine/io/WebSocket.h"
#include "shell/common/Log.h"

#include <fmt/format.h>
#include "shell/net/NetHost.h"
#include "shell/common/RecordType.h"

#include <chrono>

namespace vorn {
namespace {

engine::WebSocketOptions GameSocketOptions() {
    const auto& s = engine::Settings::Current();
    engine::WebSocketOptions o;
    o.caFile = s.GetString("game_net.ca_file");
    // The general HTTP setting fills in when the game's own CA file setting is empty.
    if (o.caFile.empty()) o.caFile = s.GetString("net.http.ca_file");
    o.connectTo = s.GetStringArray("game_net.connect_to");
    o.handshakeTimeout = std::chrono::milliseconds(s.GetInt("game_net.handshake_timeout_ms", 10000));
    o.idleTimeout = std::chrono::milliseconds(s.GetInt("game_net.idle_timeout_ms", 30000));
    // The lower bound is applied while the value is still signed: a setting of -5 becomes 1, where
    // a direct cast to size_t would give a huge limit.
    o.maxMessageSize = static_cast<std::size_t>(std::max<std::int64_t>(1, s.GetInt("game_net.max_message_size", 65534)));
    return o;
}

}  // namespace

SocketLayer::WebSocketLayer::WebSocketLayer(std::uint8_t socketNameType) : SocketNameType(socketNameType) {}

SocketLayer::WebSocketLayer::~WebSocketLayer() = default;

void SocketLayer::WebSocketLayer::Connect(const std::string& host, int port, bool isbgp, ConnectHandler connectCallback,
                                          DataHandler dataCallback) {
    // A held client blocks a new attempt, and the callbacks passed here are then not stored. A
    // connect that fails through an event leaves client_ set, so Close has to run before this
    // layer can connect again.
    if (client_) return;
    connectCallback_ = std::move(connectCallback);
    dataCallback_ = std::move(dataCallback);
    try {
        const std::string address = fmt::format("wss://{0}/s{1}", host, port);
        Log::Debug(fmt::format("Connect Socket {0}, type:{1}", address, SocketNameType));
        if (isbgp) NetHost::RecordError(RecordType::EnterBgp, "1", true);
        client_ = std::make_unique<engine::WebSocket>(address, GameSocketOptions());
        const unsigned generation = ++generation_;
        std::weak_ptr<WebSocketLayer> self = weak_from_this();
        client_->OnOpen([self, generation] {
            // The locked pointer keeps the layer alive until the handler returns, even when the
            // connect callback makes SocketLayer let go of it.
            if (auto layer = self.lock()) layer->OnOpen(generation);
        });
        client_->OnError([self, generation](const std::string& message) {
            if (auto layer = self.lock()) layer->OnError(generation, message);
        });
        client_->OnClose([self, generation](int code, const std::string& reason) {
            // A close with code 1006 and no reason is passed on as "1006".
            if (auto layer = self.lock()) layer->OnClose(generation, reason.empty() ? std::to_string(code) : reason);
        });
        client_->OnMessage([self, generation](const std::vector<std::uint8_t>& data, bool isBinary) {
            if (auto layer = self.lock()) layer->OnMessage(generation, data, isBinary);
        });
        // Set before ConnectAsync so that an exception thrown by it is reported as a failed
        // connect.
        isConnecting_ = true;
        Log::Debug(fmt::format("Socket BeginConnect开始连接,type:{0}", SocketNameType));
        client_->ConnectAsync();
    } catch (const std::exception& e) {
        Log::Exception(e);
        if (isConnecting_) ReportConnect(false);
        Close();
    }
}

void SocketLayer::WebSocketLayer::Close() {
    if (!client_) return;
    const auto state = client_->readyState();
    if (state == engine::WebSocketState::Open || state == engine::WebSocketState::Connecting) {
        Log::Debug(fmt::format("Socket Close requested, type:{0}", SocketNameType));
        try {
            client_->CloseAsync();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    client_.reset();
}

void SocketLayer::WebSocketLayer::SendBytes(std::span<const std::uint8_t> bytes, SendFailHandler onFail) {
    if (!client_) return;
    std::weak_ptr<WebSocketLayer> self = weak_from_this();
    // The bytes are copied because the span need not outlive this call, while the write may finish
    // later. An exception from SendAsync passes through to SocketLayer::SendBytes, which handles
    // it like a later failure.
    client_->SendAsync(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                       [self, onFail = std::move(onFail)](const std::string& error) {
                           if (error.empty() || !onFail) return;
                           if (auto layer = self.lock()) onFail(layer.get(), error);
                       });
}

bool SocketLayer::WebSocketLayer::IsConnected() const {
    return client_ && client_->readyState() == engine::WebSocketState::Open;
}

void SocketLayer::WebSocketLayer::ReportConnect(bool result) {
    // Cleared before the callback runs, so an error followed by a close gives one false result and
    // not two.
    isConnecting_ = false;
    if (connectCallback_) connectCallback_(this, result);
}

void SocketLayer::WebSocketLayer::OnOpen(unsigned generation) {
    if (generation != generation_) return;
    Log::Debug("WebSocket sucessfully connected!");
    ReportConnect(true);
}

void SocketLayer::WebSocketLayer::OnError(unsigned generation, const std::string& message) {
    if (generation != generation_) return;
    Log::Error(message);
    // Once the connect result is out, an error drops the client without a second report.
    if (!isConnecting_) Close();
    else ReportConnect(false);
}

void SocketLayer::WebSocketLayer::OnClose(unsigned generation, const std::string& reason) {
    if (generation != generation_) return;
    Log::Debug("Socket Closed:" + reason);
    // A close after the link was open reports nothing; the scripts see it through Connected.
    if (isConnecting_) ReportConnect(false);
}

void SocketLayer::WebSocketLayer::OnMessage(unsigned generation, const std::vector<std::uint8_t>& data, bool isBinary) {
    if (generation != generation_ || !isBinary) return;
    if (dataCallback_) dataCallback_(this, data);
}

}  // namespace vorn
