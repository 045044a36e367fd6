/*
 * Keeps at most one current WebSocketLayer and routes what it reports. Connect replaces the held
 * layer with a new one and hands it two callbacks that reach this object through a weak reference.
 * Each event names the layer that reports it, and an event that does not come from client_ is
 * dropped, so a late one from a replaced link cannot touch the new link. Received bytes go on to
 * protoLayer_, the connect result goes to connectDelegate_, and a failed send drops the link.
 */
#include "shell/net/SocketLayer.h"

#include "shell/common/Log.h"

#include <fmt/format.h>
#include "shell/net/NetHost.h"
#include "shell/net/ProtoLayer.h"
#include "shell/net/WebSocketLayer.h"
#include "shell/common/RecordType.h"

#include <stdexcept>

namespace vorn {

SocketLayer::SocketLayer(ProtoLayer* protoLayer) : protoLayer_(protoLayer) { ++live_; }

SocketLayer::~SocketLayer() {
    --live_;
    // Weak references no longer lock at this point, so an event raised by this close cannot lead
    // back into the object being destroyed.
    if (client_) client_->Close();
}

void SocketLayer::SetConnectCallback(std::function<void(bool)> callback) { connectDelegate_ = std::move(callback); }

void SocketLayer::Connect(const std::string& host, int port, bool isbgp) {
    if (client_) {
        client_->Close();
        client_.reset();
    }
    client_ = std::make_shared<WebSocketLayer>(socketNameType_);
    std::weak_ptr<SocketLayer> self = weak_from_this();
    // Keep a local reference: a connect callback may replace client_ before Connect returns.
    auto layer = client_;
    layer->Connect(
        host, port, isbgp,
        [self](WebSocketLayer* reporter, bool result) {
            if (auto s = self.lock()) s->ConnectCallback(reporter, result);
        },
        [self](WebSocketLayer* reporter, const std::vector<std::uint8_t>& bytes) {
            if (auto s = self.lock()) s->DataCallback(reporter, bytes);
        });
}

void SocketLayer::Close() {
    if (!client_) return;
    // Moving client_ out first leaves it null during the close, so an event raised from within the
    // close fails the reporter check.
    auto layer = std::move(client_);
    layer->Close();
}

void SocketLayer::SendBytes(std::span<const std::uint8_t> bytes) {
    if (!client_ || !client_->IsConnected()) return;
    std::weak_ptr<SocketLayer> self = weak_from_this();
    try {
        client_->SendBytes(bytes, [self](WebSocketLayer* reporter, const std::string& message) {
            if (auto s = self.lock()) s->SendFailed(reporter, message);
        });
    } catch (const std::exception& e) {
        SendFailed(client_.get(), e.what());
    }
}

void SocketLayer::SendBytesAsync(std::span<const std::uint8_t> bytes) { SendBytes(bytes); }

bool SocketLayer::Connected() const { return client_ && client_->IsConnected(); }

bool SocketLayer::ConnectedSimple() const { return Connected(); }

void SocketLayer::ConnectCallback(WebSocketLayer* reporter, bool result) {
    if (reporter != client_.get()) return;
    // A copy: the callback may close the owner, which lets go of the callback.
    if (!connectDelegate_) return;
    const auto callback = connectDelegate_;
    callback(result);
}

void SocketLayer::DataCallback(WebSocketLayer* reporter, const std::vector<std::uint8_t>& bytes) {
    // protoLayer_ is a raw pointer that this class does not own: the owner must outlive this
    // object or set it to null first.
    if (reporter != client_.get() || !protoLayer_) return;
    protoLayer_->RecvBytes(bytes);
}

// A send that failed, at once or later when the write completed: logged, recorded and the link dropped.
void SocketLayer::SendFailed(WebSocketLayer* reporter, const std::string& message) {
    if (!client_ || reporter != client_.get()) return;
    constexpr const char* where = "SocketLayer.SendBytes";
    Log::Exception(std::runtime_error(message));
    NetHost::RecordException(RecordType::SocketSendException, where, message);
    Close();
}

}  // namespace vorn
