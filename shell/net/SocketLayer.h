#pragma once
// One transport of a game connection: owns the current WebSocketLayer and routes its events. Events of a
// WebSocketLayer that a newer Connect has replaced are ignored. Create it with std::make_shared (its
// sockets report back through weak references).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorn {

class ProtoLayer;

class SocketLayer : public std::enable_shared_from_this<SocketLayer> {
public:
    class WebSocketLayer;

    explicit SocketLayer(ProtoLayer* protoLayer = nullptr);
    ~SocketLayer();
    SocketLayer(const SocketLayer&) = delete;
    SocketLayer& operator=(const SocketLayer&) = delete;

    void SetConnectCallback(std::function<void(bool connected)> callback);
    // Opens "wss://{host}/s{port}"; any current link is closed and dropped first.
    void Connect(const std::string& host, int port, bool isbgp);
    void Close();
    // Sends the bytes as one binary message when connected; a failure drops the link (see SendFailed).
    void SendBytes(std::span<const std::uint8_t> bytes);
    void SendBytesAsync(std::span<const std::uint8_t> bytes);
    bool Connected() const;
    bool ConnectedSimple() const;

    std::uint8_t SocketNameType() const { return socketNameType_; }
    void SocketNameType(std::uint8_t value) { socketNameType_ = value; }
    // SocketLayers alive now (leak checks).
    static int liveCount() { return live_; }
    // The owner whose receive buffer gets the messages.
    ProtoLayer* protoLayer() const { return protoLayer_; }
    void protoLayer(ProtoLayer* owner) { protoLayer_ = owner; }

private:
    void ConnectCallback(WebSocketLayer* reporter, bool result);
    void DataCallback(WebSocketLayer* reporter, const std::vector<std::uint8_t>& bytes);
    void SendFailed(WebSocketLayer* reporter, const std::string& message);

    std::shared_ptr<WebSocketLayer> client_;
    std::function<void(bool)> connectDelegate_;
    std::uint8_t socketNameType_ = 0;
    ProtoLayer* protoLayer_ = nullptr;
    static inline int live_ = 0;
};

}  // namespace vorn
