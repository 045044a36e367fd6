#pragma once
// Protocol state of one game connection: identifier, packet counters and the receive buffer of
// length-prefixed records; performs the connect and reconnect handshakes. The scripts drive it: they
// connect `client`, run a handshake, send packets and heartbeats, call ReceiveAll once per frame and decide
// when to reconnect. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vorn {

class SocketLayer;

class ProtoLayer {
public:
    static constexpr int PackHeadSize = 2;
    static constexpr int RecvBufSize = 65536;
    static constexpr int GuidSize = 16;

    ProtoLayer();
    ~ProtoLayer();
    ProtoLayer(const ProtoLayer&) = delete;
    ProtoLayer& operator=(const ProtoLayer&) = delete;

    const std::shared_ptr<SocketLayer>& client() const { return client_; }
    void client(std::shared_ptr<SocketLayer> value);
    const std::optional<std::vector<std::uint8_t>>& guid() const { return guid_; }
    void guid(std::optional<std::vector<std::uint8_t>> value) { guid_ = std::move(value); }
    std::uint8_t SocketNameType() const { return socketNameType_; }
    void SocketNameType(std::uint8_t value) { socketNameType_ = value; }

    // Sets the connection number here and on the SocketLayer.
    void SetType(std::uint8_t socketNameType);

    // Connect handshake: sends the frame [2] numbered 0; DoCheckConnectBack answers 0 (no whole reply yet),
    // 1 (the first record is not a connect reply) or 2 (guid and sequence base taken, reply removed).
    void DoConnect();
    int DoCheckConnectBack();
    // Reconnect handshake after Close(false) and a new Connect: sends [2][receive count][guid].
    void DoReconnect();
    int DoCheckReconnectBack();

    void SetHeartBeatCallback(std::function<void()> callback) { heartbeatCallback_ = std::move(callback); }
    // Dispatches every whole record of the receive buffer, in arrival order.
    void ReceiveAll();
    // Appends one received message behind its 2-byte length. A message that does not fit is refused and
    // the link closed (see docs/net.md); what is already buffered stays.
    void RecvBytes(std::span<const std::uint8_t> message);
    // One data frame numbered after the previous one; SendBytes2 returns its number (0 without a client).
    void SendBytes(std::span<const std::uint8_t> body);
    int SendBytes2(std::span<const std::uint8_t> body);
    // Closes the link and empties the buffer; resetConnect also forgets the guid and the counters and lets go
    // of the heartbeat callback and the client's connect callback: a script's callback usually names its
    // ProtoLayer, and the Lua collector cannot see that cycle through C++, so a connection given up without
    // this would live on. Close(false) keeps them for the reconnect on the same object.
    void Close(bool resetConnect);
    // The unframed single byte 5.
    void SendHeartbeat();
    static void Destroy() {}
    // ProtoLayers alive now (leak checks).
    static int liveCount() { return live_; }

    // State, for the scripts' diagnostics and tests.
    int recvLen() const { return recvLen_; }
    int sendPackID() const { return m_sendPackID; }
    int recvPackId() const { return m_recvPackId; }
    std::span<const std::uint8_t> recvBuf() const { return {recvBuf_->data(), static_cast<std::size_t>(recvLen_)}; }

private:
    int TryRecv();
    void RemoveFront(int bytes);
    std::int32_t ReadInt32(int offset) const;

    std::shared_ptr<SocketLayer> client_;
    std::optional<std::vector<std::uint8_t>> guid_;
    std::unique_ptr<std::array<std::uint8_t, RecvBufSize>> recvBuf_;
    int recvLen_ = 0;
    int m_sendPackID = 0;
    int m_recvPackId = 0;
    std::uint8_t pingByte_ = 5;
    std::vector<std::uint8_t> heartPack_;
    std::function<void()> heartbeatCallback_;
    std::uint8_t socketNameType_ = 0;
    static inline int live_ = 0;
};

}  // namespace vorn
