// ProtoLayer's buffer and handshake bookkeeping without a link (messages are fed through RecvBytes, as
// the socket does); the same paths over a real WSS link are in GameLinkTest.cpp.
#include "shell/net/ProtoLayer.h"

#include "engine/log/Debug.h"
#include "shell/net/NetHost.h"
#include "shell/net/SocketLayer.h"
#include "shell/telemetry/RecordMsg.h"
#include "shell/common/RecordType.h"
#include "tests/shell/net/NetTestKey.h"

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;
using vorn::NetHost;
using vorn::ProtoLayer;

namespace {

// Builds a 21-byte connect reply: type byte 2, sixteen guid bytes counting up from guidSeed, then
// base with its highest byte first. ConnectReply(0x10, 1000) gives the guid 0x10 to 0x1F followed
// by 00 00 03 E8.
Bytes ConnectReply(std::uint8_t guidSeed, std::int32_t base) {
    Bytes r{2};
    for (int i = 0; i < 16; ++i) r.push_back(static_cast<std::uint8_t>(guidSeed + i));
    // The shift has to be signed, because the loop ends when it falls from 0 to -8.
    for (int shift = 24; shift >= 0; shift -= 8) r.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(base) >> shift));
    return r;
}

class ProtoLayerTest : public ::testing::Test {
protected:
    // NetHost keeps its handlers in static state, so it is reset before this test's lambdas go in.
    // They capture the fixture, which is why TearDown has to drop them again before the fixture is
    // destroyed.
    void SetUp() override {
        nettest::UseTestKey();
        NetHost::Reset();
        // Records the byte after the type byte and the type given to SetType, so {3, 42} with type
        // 4 becomes "L42/4". at(1) throws on a one-byte message, so listener packets in these
        // tests carry at least two bytes.
        NetHost::SetListenerToc([this](const Bytes& b, unsigned t) { order.push_back("L" + std::to_string(b.at(1)) + "/" + std::to_string(t)); });
        NetHost::SetHeartBeatToc([this](const Bytes&, unsigned) { order.push_back("H"); });
        NetHost::SetRecordError([this](int type, const std::string& msg, bool) { records.push_back({type, msg}); });
    }
    void TearDown() override { NetHost::Reset(); }

    std::vector<std::string> order;
    std::vector<std::pair<int, std::string>> records;
    ProtoLayer proto;
};

TEST_F(ProtoLayerTest, ConnectReplyFollowedByAPacketLeavesThePacketForReceiveAll) {
    proto.SetType(4);
    proto.RecvBytes(ConnectReply(0x10, 1000));
    proto.RecvBytes(Bytes{3, 42});
    // 2 means the reply was accepted and consumed; the table in the next test shows 0 for an empty
    // buffer and 1 for a message that is not the expected reply.
    EXPECT_EQ(proto.DoCheckConnectBack(), 2);
    ASSERT_TRUE(proto.guid());
    EXPECT_EQ(proto.guid()->size(), 16u);
    EXPECT_EQ(proto.guid()->front(), 0x10);
    EXPECT_EQ(proto.guid()->back(), 0x1F);
    EXPECT_EQ(proto.sendPackID(), 1000);
    // What remains is the packet alone: a 2-byte length plus its 2 bytes.
    EXPECT_EQ(proto.recvLen(), 4);
    EXPECT_TRUE(order.empty());
    proto.ReceiveAll();
    EXPECT_EQ(order, (std::vector<std::string>{"L42/4"}));
    // Only the game packet is counted; the connect reply consumed before it is not.
    EXPECT_EQ(proto.recvPackId(), 1);
    EXPECT_EQ(proto.client()->SocketNameType(), 4);
}

// A rejected reply must stay in the buffer byte for byte and must not set a guid. A connect reply
// needs room for guid and base, while a reconnect reply is exactly five bytes, the type and a
// 4-byte base, so six bytes are refused as well.
TEST_F(ProtoLayerTest, HandshakeRepliesThatDoNotFitAreLeftAlone) {
    struct Case {
        const char* name;
        Bytes message;  // empty: nothing received
        bool reconnect;
        int result;
    } cases[] = {
        {"connect: nothing yet", {}, false, 0},
        {"connect: a game packet first", {3, 1}, false, 1},
        {"connect: type 2 but too short for guid and base", {2, 1, 2, 3}, false, 1},
        {"reconnect: nothing yet", {}, true, 0},
        {"reconnect: wrong type", {3, 0, 0, 0, 1}, true, 1},
        {"reconnect: wrong size", {2, 0, 0, 0, 1, 9}, true, 1},
    };
    for (const auto& c : cases) {
        ProtoLayer p;
        p.RecvBytes(c.message);
        // A copy, because the check under test works on the live buffer.
        const Bytes before(p.recvBuf().begin(), p.recvBuf().end());
        EXPECT_EQ(c.reconnect ? p.DoCheckReconnectBack() : p.DoCheckConnectBack(), c.result) << c.name;
        EXPECT_EQ(Bytes(p.recvBuf().begin(), p.recvBuf().end()), before) << c.name;
        EXPECT_FALSE(p.guid()) << c.name;
    }
}

TEST_F(ProtoLayerTest, ReconnectReplySetsTheBaseAndKeepsTheReceiveCount) {
    proto.RecvBytes(ConnectReply(1, 10));
    ASSERT_EQ(proto.DoCheckConnectBack(), 2);
    proto.RecvBytes(Bytes{3, 1});
    proto.RecvBytes(Bytes{3, 2});
    proto.ReceiveAll();
    // Close(false) empties the buffer but keeps guid and receive count for a reconnect;
    // Close(true) further down clears those too.
    proto.Close(false);
    EXPECT_EQ(proto.recvLen(), 0);
    EXPECT_TRUE(proto.guid());
    // The base 00 00 01 00 reads as 256, highest byte first. Only the send number takes it; the
    // receive count stays at the 2 packets dispatched before the close.
    proto.RecvBytes(Bytes{2, 0x00, 0x00, 0x01, 0x00});
    proto.RecvBytes(Bytes{3, 3});
    EXPECT_EQ(proto.DoCheckReconnectBack(), 2);
    EXPECT_EQ(proto.sendPackID(), 256);
    EXPECT_EQ(proto.recvPackId(), 2);
    EXPECT_EQ(proto.recvLen(), 4);
    proto.Close(true);
    EXPECT_FALSE(proto.guid());
    EXPECT_EQ(proto.sendPackID(), 0);
    EXPECT_EQ(proto.recvPackId(), 0);
}

TEST_F(ProtoLayerTest, ReceiveAllDispatchesInOrderAndDoesNotCountHeartbeats) {
    int heartbeats = 0;
    proto.SetHeartBeatCallback([&] { ++heartbeats; });
    proto.RecvBytes(Bytes{3, 1});
    // Neither type 6 nor type 5 raises recvPackId. Together they yield one "H" and one run of the
    // heartbeat callback.
    proto.RecvBytes(Bytes{6});
    proto.RecvBytes(Bytes{5});
    proto.RecvBytes(Bytes{4, 0});
    proto.RecvBytes(Bytes{3, 2});
    proto.RecvBytes(Bytes{});  // ignored
    proto.ReceiveAll();
    EXPECT_EQ(order, (std::vector<std::string>{"L1/0", "H", "L2/0"}));
    EXPECT_EQ(heartbeats, 1);
    EXPECT_EQ(proto.recvPackId(), 3);  // two buff packets and the undelivered json one
    EXPECT_EQ(proto.recvLen(), 0);
}

TEST_F(ProtoLayerTest, SequenceNumbersRunOnWithoutALink) {
    proto.RecvBytes(ConnectReply(1, 77));
    ASSERT_EQ(proto.DoCheckConnectBack(), 2);
    const Bytes body{3, 0};
    proto.SendBytes(body);
    proto.SendBytes(body);
    proto.SendBytes2(body);
    // SendBytes2 returns the number after its own increment. Starting from base 77, this is the
    // fourth send, hence 81.
    EXPECT_EQ(proto.SendBytes2(body), 77 + 4);
    proto.client(nullptr);
    // With no client object the call returns 0 and uses up no number, so the count stays at 81.
    EXPECT_EQ(proto.SendBytes2(body), 0);
    EXPECT_EQ(proto.sendPackID(), 81);
}

TEST_F(ProtoLayerTest, AMessageThatDoesNotFitIsRefusedAndTheBufferKept) {
    proto.RecvBytes(Bytes{3, 1});
    Bytes big(65534 - 4, 3);  // 4 + 65532 = 65536: exactly full
    proto.RecvBytes(big);
    ASSERT_EQ(proto.recvLen(), 65536);
    EXPECT_TRUE(records.empty());
    // The buffer is full to the last byte, so even this 4-byte entry is refused whole, with one
    // error record. The two earlier messages are still delivered afterwards.
    proto.RecvBytes(Bytes{3, 2});
    EXPECT_EQ(proto.recvLen(), 65536);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first, vorn::RecordType::SocketReceiveException);
    EXPECT_NE(records[0].second.find("does not fit"), std::string::npos);
    proto.ReceiveAll();
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(order.front(), "L1/0");
    EXPECT_EQ(proto.recvLen(), 0);

    ProtoLayer fresh;
    // 65,535 bytes plus the length make 65,537, one too many; the next message of 65,534 fills the
    // buffer exactly.
    fresh.RecvBytes(Bytes(65535, 3));  // no 2-byte length plus message fits in 65,536 bytes
    EXPECT_EQ(fresh.recvLen(), 0);
    fresh.RecvBytes(Bytes(65534, 3));
    EXPECT_EQ(fresh.recvLen(), 65536);
}

// Uses no fixture, so after the reset no error recorder is installed and the overflow record lands
// in RecordMsg's static cache. That cache is cleared at both ends to keep records from crossing
// between tests.
TEST(ProtoLayerTelemetryTest, WithoutARecorderTheOverflowGoesToTheGameTelemetry) {
    NetHost::Reset();
    vorn::RecordMsg::ResetState();
    ProtoLayer proto;
    proto.RecvBytes(Bytes(65534, 3));
    proto.RecvBytes(Bytes{3, 1});
    ASSERT_EQ(vorn::RecordMsg::msgCacheList.size(), 1u);
    EXPECT_EQ(vorn::RecordMsg::msgCacheList.front().msgType, vorn::RecordType::SocketReceiveException);
    EXPECT_NE(vorn::RecordMsg::msgCacheList.front().msg.find("does not fit"), std::string::npos);
    vorn::RecordMsg::ResetState();
}

}  // namespace
