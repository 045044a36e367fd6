/*
 * Runs the session side of a game connection: a handshake sets the packet counters, then received
 * messages are buffered as records and dispatched, and outgoing bodies are numbered and framed.
 * RecvBytes appends records to recvBuf_, while the handshake checks and ReceiveAll take them off
 * the front; only the first recvLen_ bytes are valid. A handshake reply must be checked before
 * ReceiveAll runs, which would consume it as an ordinary packet.
 */
#include "shell/net/ProtoLayer.h"

#include "shell/common/Log.h"

#include <fmt/format.h>
#include "shell/net/CProto.h"
#include "shell/net/NetHost.h"
#include "shell/net/SocketLayer.h"
#include "shell/common/RecordType.h"

#include <cstring>

namespace vorn {

using Client::CProto;

// The braces make heartPack_ a vector of one byte, pingByte_; parentheses would make five zero
// bytes. pingByte_ must stay declared before heartPack_, since members are initialised in
// declaration order.
ProtoLayer::ProtoLayer()
    : client_(std::make_shared<SocketLayer>(this)),
      recvBuf_(std::make_unique<std::array<std::uint8_t, RecvBufSize>>()),
      heartPack_{pingByte_} {
    ++live_;
}

// The client is shared and may outlive this layer, so its back pointer is cleared, and before
// Close, so that closing finds no half-destroyed layer. A client already bound to another layer is
// left open.
ProtoLayer::~ProtoLayer() {
    --live_;
    if (client_ && client_->protoLayer() == this) {
        client_->protoLayer(nullptr);
        client_->Close();
    }
}

void ProtoLayer::client(std::shared_ptr<SocketLayer> value) {
    if (client_ && client_->protoLayer() == this) client_->protoLayer(nullptr);
    client_ = std::move(value);
    if (client_) client_->protoLayer(this);
}

void ProtoLayer::SetType(std::uint8_t socketNameType) {
    socketNameType_ = socketNameType;
    if (client_) client_->SocketNameType(socketNameType);
}

void ProtoLayer::DoConnect() {
    Log::Debug(fmt::format("Proto DoConnect,type:{0}", socketNameType_));
    recvLen_ = 0;
    const std::uint8_t body[] = {static_cast<std::uint8_t>(CProto::PType::connect)};
    auto frame = CProto::ProtoToBytes(body, 0);
    if (client_) client_->SendBytesAsync(frame);
    Log::Debug("Proto 发送了connect数据帧");
}

int ProtoLayer::DoCheckConnectBack() {
    Log::Debug(fmt::format("Proto DoConnect 接收字节,type:{0}", socketNameType_));
    m_recvPackId = 0;
    const int length = CProto::UnWrapperBytes(*recvBuf_, recvLen_);
    if (length < 0) return 0;
    const auto& buf = *recvBuf_;
    // [2][16-byte guid][sequence base]; a shorter reply would make us read past it.
    if (length < 1 + GuidSize + 4 || buf[2] != static_cast<std::uint8_t>(CProto::PType::connect)) return 1;
    guid_ = std::vector<std::uint8_t>(buf.begin() + 3, buf.begin() + 3 + GuidSize);
    m_sendPackID = ReadInt32(3 + GuidSize);
    RemoveFront(length + PackHeadSize);
    return 2;
}

void ProtoLayer::DoReconnect() {
    Log::Debug(fmt::format("Proto DoReconnect,type:{0}", socketNameType_));
    recvLen_ = 0;
    if (!guid_) {
        Log::Error(fmt::format("Proto DoReconnect without a guid from an earlier connect, type:{0}",
                                            socketNameType_));
        return;
    }
    CProto::Bytes body{static_cast<std::uint8_t>(CProto::PType::connect)};
    CProto::Encoder<std::int32_t>(body, m_recvPackId);
    body.insert(body.end(), guid_->begin(), guid_->end());
    auto frame = CProto::ProtoToBytes(body, 0);
    if (client_) client_->SendBytesAsync(frame);
    std::string hex;
    for (std::size_t i = 0; i < guid_->size(); ++i) {
        if (i) hex += '-';
        hex += fmt::format("{:02X}", (*guid_)[i]);
    }
    Log::Debug(fmt::format("Proto 发送 connect数据帧 m_guid长度：{0} 字节：{1}", guid_->size(), hex));
}

int ProtoLayer::DoCheckReconnectBack() {
    Log::Debug(fmt::format("Proto DoReconnect 接收字节,type:{0}", socketNameType_));
    const int length = CProto::UnWrapperBytes(*recvBuf_, recvLen_);
    if (length < 0) return 0;
    // Five bytes are the type and the new sequence base; m_recvPackId is kept, as the receive
    // count goes on across a reconnect.
    if (length != 5 || (*recvBuf_)[2] != static_cast<std::uint8_t>(CProto::PType::connect)) return 1;
    m_sendPackID = ReadInt32(3);
    RemoveFront(length + PackHeadSize);
    return 2;
}

void ProtoLayer::ReceiveAll() {
    while (TryRecv() != -1) {
    }
}

int ProtoLayer::TryRecv() {
    if (recvLen_ <= 0) return -1;
    // The record is cut out before its handler runs, so a handler that calls Close leaves recvLen_
    // at 0 and ends the ReceiveAll loop.
    const int type = CProto::BytesToProto(*recvBuf_, socketNameType_, recvLen_);
    if (type == -1) return -1;
    if (type == static_cast<int>(CProto::PType::ping)) {
        // A ping from the server needs nothing.
    } else if (type == static_cast<int>(CProto::PType::pong)) {
        // A copy: the callback may close this layer, which lets go of the callback.
        if (heartbeatCallback_) {
            const auto callback = heartbeatCallback_;
            callback();
        }
    } else {
        // Every type but ping and pong counts, an empty record (type 0) included; DoReconnect
        // reports this number.
        ++m_recvPackId;
    }
    return type;
}

void ProtoLayer::RecvBytes(std::span<const std::uint8_t> message) {
    if (message.empty()) return;
    const std::size_t need = message.size() + PackHeadSize;
    // With the 2 length bytes, an empty buffer takes at most 65534 message bytes.
    if (message.size() > 0xFFFF || static_cast<std::size_t>(recvLen_) + need > RecvBufSize) {
        const auto text = fmt::format(
            "Proto receive buffer overflow, type:{0}: a message of {1} bytes does not fit ({2} of {3} bytes in use); "
            "the link is closed",
            socketNameType_, message.size(), recvLen_, RecvBufSize);
        Log::Error(text);
        NetHost::RecordError(RecordType::SocketReceiveException, text, false);
        if (client_) client_->Close();
        return;
    }
    auto* at = recvBuf_->data() + recvLen_;
    // High byte first, as UnWrapperBytes reads it: 300 bytes are stored as 1, 44 and recvLen_
    // grows by 302.
    at[0] = static_cast<std::uint8_t>(message.size() >> 8);
    at[1] = static_cast<std::uint8_t>(message.size());
    std::memcpy(at + PackHeadSize, message.data(), message.size());
    recvLen_ += static_cast<int>(need);
}

void ProtoLayer::SendBytes(std::span<const std::uint8_t> body) { SendBytes2(body); }

int ProtoLayer::SendBytes2(std::span<const std::uint8_t> body) {
    if (!client_) return 0;
    // Wraps like the server's 32-bit counter instead of overflowing.
    m_sendPackID = static_cast<int>(static_cast<std::uint32_t>(m_sendPackID) + 1u);
    // The number is not sent as a field; it only enters the scrambling and the checksum, so both
    // ends must count in step.
    auto frame = CProto::ProtoToBytes(body, m_sendPackID);
    client_->SendBytesAsync(frame);
    return m_sendPackID;
}

void ProtoLayer::Close(bool resetConnect) {
    if (client_) client_->Close();
    recvLen_ = 0;
    if (resetConnect) {
        guid_.reset();
        m_sendPackID = 0;
        m_recvPackId = 0;
        heartbeatCallback_ = nullptr;
        if (client_ && client_->protoLayer() == this) client_->SetConnectCallback(nullptr);
    }
}

void ProtoLayer::SendHeartbeat() {
    // Sent without ProtoToBytes, so it has no checksum and does not advance m_sendPackID.
    if (client_) client_->SendBytesAsync(heartPack_);
}

// Needs bytes <= recvLen_, which a successful UnWrapperBytes ensures for length + 2. The ranges
// may overlap, hence memmove.
void ProtoLayer::RemoveFront(int bytes) {
    recvLen_ -= bytes;
    std::memmove(recvBuf_->data(), recvBuf_->data() + bytes, static_cast<std::size_t>(recvLen_));
}

std::int32_t ProtoLayer::ReadInt32(int offset) const {
    const auto& b = *recvBuf_;
    const std::uint32_t v = (std::uint32_t{b[offset]} << 24) | (std::uint32_t{b[offset + 1]} << 16) |
                            (std::uint32_t{b[offset + 2]} << 8) | b[offset + 3];
    return static_cast<std::int32_t>(v);
}

}  // namespace vorn
