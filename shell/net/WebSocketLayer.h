#pragma once
// Wraps one WebSocket client of a game connection: opens "wss://{host}/s{port}", reports the connect
// result exactly once per attempt, and passes binary messages on.
#include "shell/net/SocketLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {
class WebSocket;
}

namespace vorn {

class SocketLayer::WebSocketLayer : public std::enable_shared_from_this<SocketLayer::WebSocketLayer> {
public:
    using ConnectHandler = std::function<void(WebSocketLayer* reporter, bool result)>;
    using DataHandler = std::function<void(WebSocketLayer* reporter, const std::vector<std::uint8_t>& bytes)>;
    using SendFailHandler = std::function<void(WebSocketLayer* reporter, const std::string& message)>;

    explicit WebSocketLayer(std::uint8_t socketNameType);
    ~WebSocketLayer();

    // Does nothing when a client is already held. Create the layer with std::make_shared.
    void Connect(const std::string& host, int port, bool isbgp, ConnectHandler connectCallback, DataHandler dataCallback);
    // Starts the close of an open or connecting client; the client is dropped in every case.
    void Close();
    // One binary message. Throws when the client refuses it; a later failure is reported to onFail.
    void SendBytes(std::span<const std::uint8_t> bytes, SendFailHandler onFail);
    bool IsConnected() const;

    std::uint8_t SocketNameType = 0;

private:
    void OnOpen(unsigned generation);
    void OnError(unsigned generation, const std::string& message);
    void OnClose(unsigned generation, const std::string& reason);
    void OnMessage(unsigned generation, const std::vector<std::uint8_t>& data, bool isBinary);
    void ReportConnect(bool result);

    std::unique_ptr<engine::WebSocket> client_;
    bool isConnecting_ = false;
    // Events belong to the attempt that made the client; a later attempt on this layer ignores them.
    unsigned generation_ = 0;
    ConnectHandler connectCallback_;
    DataHandler dataCallback_;
};

}  // namespace vorn
