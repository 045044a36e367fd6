// The whole connection (ProtoLayer → SocketLayer → WebSocketLayer → WSS) against vorn-devserver's game
// server, run as its own process and steered through its "/_game" control channel. The server shares only
// the [game_net] settings with the client, so every frame it accepts is a check of the client's bytes.
#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/log/Debug.h"
#include "shell/common/Log.h"
#include "shell/net/CProto.h"
#include "shell/net/NetHost.h"
#include "shell/net/ProtoLayer.h"
#include "shell/net/SocketLayer.h"
#include "shell/common/RecordType.h"
#include "support/DevServerProcess.h"
#include "tests/shell/net/GameControl.h"

#include <gtest/gtest.h>

#include <algorithm>

using Bytes = std::vector<std::uint8_t>;
using nlohmann::json;
using nettest::Hex;
using nettest::OfKind;
using vorn::NetHost;
using vorn::ProtoLayer;
using vorn::RecordType;

namespace {

// Runs a real ProtoLayer against the server and compares what the client reports with what the
// server recorded. One server process is shared by the suite, so SetUp puts its state back over
// the control channel, and TearDown undoes the process-wide hooks and settings. A usual test calls
// Open, then the handshake, then sends or has the server push. Arriving messages gather in the
// receive buffer while Pump runs frames, and ReceiveAll hands them through the NetHost hooks to
// the vectors below.
class GameLinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new vorn::test::DevServerProcess(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // The settings must name the server before anything connects, and the control channel needs
    // player_ to run its frames. The hooks capture this, so TearDown has to remove them.
    void SetUp() override {
        ASSERT_TRUE(server_->running()) << server_->startError();
        nettest::UseGameServer(*server_);
        player_ = std::make_unique<engine::Player>(engine::PlayerOptions{.virtualClock = true});
        control_ = std::make_unique<nettest::GameControl>(*player_, server_->httpPort());
        ASSERT_TRUE(control_->connected());
        // With base 1000 a normal handshake leaves sendPackID at 1000, so the first data frame is
        // 1001. Here drop comes before clear: links left by an earlier test are cut first and
        // their records wiped after, so tests can expect exact record counts.
        for (json c : {json{{"do", "reply"}, {"mode", "normal"}}, json{{"do", "echo"}, {"on", false}},
                       json{{"do", "stall"}, {"on", false}}, json{{"do", "drop_on_data"}, {"on", false}},
                       json{{"do", "after_connect"}, {"hex", ""}}, json{{"do", "base"}, {"base", 1000}},
                       json{{"do", "drop"}}, json{{"do", "clear"}}})
            ASSERT_EQ(control_->Do(c).value("ok", false), true) << c.dump();
        NetHost::Reset();
        // The comma pushes body and type in one expression, so packets[i] and types[i] belong to
        // the same call.
        NetHost::SetListenerToc([this](const Bytes& b, unsigned t) { packets.push_back(b), types.push_back(t); });
        NetHost::SetHeartBeatToc([this](const Bytes& b, unsigned) { hearts.push_back(b); });
        NetHost::SetRecordError([this](int type, const std::string& msg, bool) { errors.push_back({type, msg}); });
        NetHost::SetRecordException(
            [this](int type, const std::string&, const std::string& msg) { exceptions.push_back({type, msg}); });
        vorn::Log::IsGmShowLog = true;  // debug lines on, without day files
        logs_ = engine::Debug::Subscribe(
            [this](const std::string& text, const std::string&, engine::LogType) { logLines.push_back(text); });
    }

    // NetHost and the log subscription hold lambdas that capture this, so both are reset while the
    // fixture still exists. control_ goes before player_ because GameControl keeps a reference to
    // the Player. ReloadSettings follows ResetToDefaults so that CProto picks up the defaults.
    void TearDown() override {
        NetHost::Reset();
        logs_.Reset();
        vorn::Log::IsGmShowLog = false;
        control_.reset();
        player_.reset();
        engine::Settings::ResetToDefaults();
        Client::CProto::ReloadSettings();
    }

    bool Pump(const std::function<bool()>& pred) { return nettest::Pump(*player_, pred); }

    // Opens proto's link to "wss://game.vorn.test/s8001" and waits for the connect callback.
    bool Open(ProtoLayer& proto, bool isbgp = false) {
        std::optional<bool> result;
        proto.client()->SetConnectCallback([&](bool ok) { result = ok; });
        proto.client()->Connect("game.vorn.test", 8001, isbgp);
        Pump([&] { return result.has_value(); });
        // The callback refers to the local result, so it must come off before returning; a later
        // report would write to a variable that is gone.
        proto.client()->SetConnectCallback({});
        return result.value_or(false);
    }

    // Connect handshake: sends the frame and checks the first record that arrives.
    int Handshake(ProtoLayer& proto) {
        proto.DoConnect();
        // A malformed reply makes recvLen positive too, so the check below also runs on those: it
        // gives 2 for a good reply and 1 for one of the wrong type or too short.
        Pump([&] { return proto.recvLen() > 0; });
        return proto.DoCheckConnectBack();
    }

    // A debug line of the Log facade: "HH:mm:ss\t#" + the text.
    bool Logged(const std::string& text) const {
        // Compares the tail of the line, since the time in front varies. For a text of 10
        // characters the last 12 must match, tab and '#' included. The length test comes first
        // because the unsigned subtraction would wrap on a shorter line.
        return std::any_of(logLines.begin(), logLines.end(), [&](const std::string& l) {
            return l.size() >= text.size() + 2 && l.compare(l.size() - text.size() - 2, std::string::npos, "\t#" + text) == 0;
        });
    }

    static vorn::test::DevServerProcess* server_;
    std::unique_ptr<engine::Player> player_;
    std::unique_ptr<nettest::GameControl> control_;
    engine::LogSubscription logs_;
    std::vector<Bytes> packets, hearts;
    std::vector<unsigned> types;
    std::vector<std::pair<int, std::string>> errors, exceptions;
    std::vector<std::string> logLines;
};

vorn::test::DevServerProcess* GameLinkTest::server_ = nullptr;

// Follows the numbering through a whole exchange: the base of 500 from the reply becomes
// sendPackID, and the four bodies go out as 501 to 504. The empty body still takes a number, 503.
// Base and trailing packet are set before DoConnect, since they shape what the server sends back.
TEST_F(GameLinkTest, HandshakeThenPacketsBothWays) {
    control_->Do({{"do", "base"}, {"base", 500}});
    control_->Do({{"do", "after_connect"}, {"hex", "0307"}});  // a buff packet right behind the reply
    ProtoLayer proto;
    proto.SetType(3);
    ASSERT_TRUE(Open(proto, true));
    EXPECT_TRUE(proto.client()->Connected());
    EXPECT_TRUE(Logged("Connect Socket wss://game.vorn.test/s8001, type:3"));
    EXPECT_TRUE(Logged("Socket BeginConnect开始连接,type:3"));
    EXPECT_TRUE(Logged("WebSocket sucessfully connected!"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (std::pair<int, std::string>{RecordType::EnterBgp, "1"}));

    proto.DoConnect();
    EXPECT_TRUE(Logged("Proto DoConnect,type:3"));
    EXPECT_TRUE(Logged("Proto 发送了connect数据帧"));
    // Reply (2 + 21) and the packet (2 + 2) both in the buffer before the check.
    ASSERT_TRUE(Pump([&] { return proto.recvLen() == 27; }));
    // The check takes just the reply out of the buffer: 27 - 23 leaves the 4 bytes of the packet
    // behind it for ReceiveAll.
    EXPECT_EQ(proto.DoCheckConnectBack(), 2);
    EXPECT_EQ(proto.sendPackID(), 500);
    EXPECT_EQ(proto.recvLen(), 4);
    auto connects = OfKind(control_->Records(), "connect");
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0]["path"], "/s8001");
    EXPECT_EQ(connects[0]["body"], "02");
    ASSERT_TRUE(proto.guid());
    EXPECT_EQ(Hex(*proto.guid()), connects[0]["guid"]);

    proto.ReceiveAll();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], (Bytes{3, 7}));
    EXPECT_EQ(types[0], 3u);
    EXPECT_EQ(proto.recvPackId(), 1);

    const std::vector<Bytes> bodies{{3, 1}, {3, 2, 2}, {}, {3, 4, 4, 4, 4}};
    proto.SendBytes(bodies[0]);
    proto.SendBytes(bodies[1]);
    proto.SendBytes(bodies[2]);
    EXPECT_EQ(proto.SendBytes2(bodies[3]), 504);
    auto data = OfKind(control_->WaitFor("data", 4), "data");
    ASSERT_EQ(data.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data[i]["seq"], 501 + i);
        EXPECT_EQ(data[i]["checksumOk"], true);
        EXPECT_EQ(data[i]["body"], Hex(bodies[i]));
    }
    EXPECT_TRUE(OfKind(control_->Records(), "bad").empty());
}

TEST_F(GameLinkTest, MessagesOfOneFrameAreDispatchedInOrderAndHeartbeatsAreNotCounted) {
    ProtoLayer proto;
    ASSERT_TRUE(Open(proto));
    ASSERT_EQ(Handshake(proto), 2);
    int heartbeats = 0;
    proto.SetHeartBeatCallback([&] { ++heartbeats; });
    control_->Do({{"do", "push"}, {"hex", "0101"}});
    control_->Do({{"do", "push"}, {"hex", "0102"}});
    // In the buffer a message has 2 length bytes in front. A push takes 2 + 3, as the type byte 3
    // precedes the two pushed bytes, and the heartbeat answer takes 2 + 1.
    proto.SendHeartbeat();
    // Nobody drains the buffer until all three are in: then one ReceiveAll hands them out.
    ASSERT_TRUE(Pump([&] { return proto.recvLen() == 5 + 5 + 3; }));
    proto.ReceiveAll();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], (Bytes{3, 1, 1}));
    EXPECT_EQ(packets[1], (Bytes{3, 1, 2}));
    ASSERT_EQ(hearts.size(), 1u);
    EXPECT_EQ(hearts[0], Bytes{6});
    EXPECT_EQ(heartbeats, 1);
    // Three messages came, but the heartbeat answer stays out of the count. The same count goes
    // out as recvCount on a reconnect.
    EXPECT_EQ(proto.recvPackId(), 2);
    EXPECT_EQ(OfKind(control_->Records(), "ping").size(), 1u);
}

// Sets Close(false) against Close(true): the first keeps the guid and the receive count, so
// DoReconnect can resume; the second forgets the guid, and DoReconnect has nothing to send.
TEST_F(GameLinkTest, CloseWithoutResetResumesWithTheReceiveCountAndTheGuid) {
    ProtoLayer proto;
    ASSERT_TRUE(Open(proto));
    ASSERT_EQ(Handshake(proto), 2);
    const Bytes guid = *proto.guid();
    control_->Do({{"do", "push"}, {"hex", "0a"}});
    control_->Do({{"do", "push"}, {"hex", "0b"}});
    ASSERT_TRUE(Pump([&] { return proto.recvLen() == 8; }));
    proto.ReceiveAll();
    proto.SendBytes(Bytes{3, 1});
    proto.SendBytes(Bytes{3, 2});
    ASSERT_EQ(OfKind(control_->WaitFor("data", 2), "data").size(), 2u);

    proto.Close(false);
    EXPECT_FALSE(proto.client()->Connected());
    ASSERT_TRUE(proto.guid());
    ASSERT_TRUE(Open(proto));
    proto.DoReconnect();
    EXPECT_TRUE(Logged("Proto 发送 connect数据帧 m_guid长度：16 字节：" + [&] {
        std::string s;
        // Upper-case pairs joined by dashes, so the bytes 0x0A and 0xFF read 0A-FF; Hex() writes
        // lower case without dashes.
        for (std::size_t i = 0; i < guid.size(); ++i) s += fmt::format("{}{:02X}", i ? "-" : "", guid[i]);
        return s;
    }()));
    ASSERT_TRUE(Pump([&] { return proto.recvLen() > 0; }));
    EXPECT_EQ(proto.DoCheckReconnectBack(), 2);
    auto reconnects = OfKind(control_->Records(), "reconnect");
    ASSERT_EQ(reconnects.size(), 1u);
    EXPECT_EQ(reconnects[0]["recvCount"], 2);
    EXPECT_EQ(reconnects[0]["guid"], Hex(guid));
    // Numbering goes on after the last frame the server saw.
    EXPECT_EQ(proto.sendPackID(), 1002);
    EXPECT_EQ(proto.recvPackId(), 2);
    EXPECT_EQ(proto.SendBytes2(Bytes{3, 3}), 1003);
    auto data = OfKind(control_->WaitFor("data", 3), "data");
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[2]["seq"], 1003);
    EXPECT_EQ(data[2]["checksumOk"], true);

    proto.Close(true);
    EXPECT_FALSE(proto.guid());
    ASSERT_TRUE(Open(proto));
    proto.DoReconnect();  // nothing to resume: nothing is sent
    // Frames of one link reach the server in order, so once this ping is recorded, a reconnect
    // frame sent before it would be in the records too. The single one found below is the earlier
    // resume.
    proto.SendHeartbeat();
    auto after = control_->WaitFor("ping");
    EXPECT_EQ(OfKind(after, "reconnect").size(), 1u);
    EXPECT_TRUE(OfKind(after, "bad").empty());
}

// Two Connect calls must yield a single report. The callback is set by hand because Open waits for
// its own result, and the second call could then no longer overtake the first.
TEST_F(GameLinkTest, EventsOfAReplacedSocketAreIgnored) {
    ProtoLayer proto;
    std::vector<bool> results;
    proto.client()->SetConnectCallback([&](bool ok) { results.push_back(ok); });
    proto.client()->Connect("game.vorn.test", 8001, false);
    proto.client()->Connect("game.vorn.test", 8002, false);  // replaces the first before it reports
    ASSERT_TRUE(Pump([&] { return !results.empty(); }));
    ASSERT_EQ(Handshake(proto), 2);
    control_->Do({{"do", "push"}, {"hex", "05"}});
    ASSERT_TRUE(Pump([&] { return proto.recvLen() > 0; }));
    control_->Do({{"do", "clear"}});  // a round trip more, for late events of the first socket
    proto.ReceiveAll();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(packets, std::vector<Bytes>{(Bytes{3, 5})});
}

// A reply that fails the check stays in the buffer and sets no guid. The mode must be set before
// the handshake and stays on the server after the loop, until the next SetUp puts it back to
// normal.
TEST_F(GameLinkTest, HandshakeRepliesOfTheWrongShapeRead1) {
    for (const char* mode : {"wrong_type", "short"}) {
        control_->Do({{"do", "reply"}, {"mode", mode}});
        ProtoLayer proto;
        ASSERT_TRUE(Open(proto)) << mode;
        EXPECT_EQ(Handshake(proto), 1) << mode;
        EXPECT_GT(proto.recvLen(), 0) << mode;
        EXPECT_FALSE(proto.guid()) << mode;
    }
}

TEST_F(GameLinkTest, ALinkDroppedWhileSendingIsRecordedAsASendException) {
    ProtoLayer proto;
    ASSERT_TRUE(Open(proto));
    ASSERT_EQ(Handshake(proto), 2);
    control_->Do({{"do", "stall"}, {"on", true}});
    // More than the socket buffers hold, so writes are still under way when the link goes.
    const Bytes body(60000, 3);
    // 400 bodies of 60,000 bytes make 24 MB. They take the numbers 1001 to 1400, which is why the
    // SendBytes2 after the drop gives 1401.
    for (int i = 0; i < 400; ++i) proto.SendBytes(body);
    control_->Do({{"do", "drop"}});
    ASSERT_TRUE(Pump([&] { return !proto.client()->Connected(); }));
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0].first, RecordType::SocketSendException);
    EXPECT_NE(exceptions[0].second.find("WebSocket"), std::string::npos) << exceptions[0].second;
    // Later sends do nothing until the next Connect, but numbering goes on.
    EXPECT_EQ(proto.SendBytes2(Bytes{3}), 1401);
    EXPECT_EQ(exceptions.size(), 1u);
}

// The link ends without a drop command: the server is stalled and the client gives up by its own
// idle timeout. The setting is changed before Open so that it is in place for the new connection.
TEST_F(GameLinkTest, AServerThatStopsAnsweringIsGivenUp) {
    engine::Settings::Current().Set("game_net.idle_timeout_ms", std::int64_t{300});
    ProtoLayer proto;
    ASSERT_TRUE(Open(proto));
    ASSERT_EQ(Handshake(proto), 2);
    control_->Do({{"do", "stall"}, {"on", true}});
    ASSERT_TRUE(Pump([&] { return !proto.client()->Connected(); }));
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("timed out") != std::string::npos; }));
}

TEST_F(GameLinkTest, ACertificateOfAnotherCaIsRefused) {
    ASSERT_FALSE(nettest::ForeignCaFile().empty());
    // Replaces the devserver's CA, which UseGameServer had set, before Open connects, so the
    // server's certificate has no issuer the client accepts.
    engine::Settings::Current().Set("game_net.ca_file", nettest::ForeignCaFile());
    ProtoLayer proto;
    EXPECT_FALSE(Open(proto));
    EXPECT_FALSE(proto.client()->Connected());
    EXPECT_TRUE(OfKind(control_->Records(), "connect").empty());
}

TEST_F(GameLinkTest, MessagesThatDoNotFitCloseTheLinkAndKeepWhatIsBuffered) {
    {
        // Larger than any message the buffer could take: refused by the WebSocket itself.
        ProtoLayer proto;
        ASSERT_TRUE(Open(proto));
        ASSERT_EQ(Handshake(proto), 2);
        // Two hex digits make a byte, so this is a message of 65,535 bytes. No part of it is
        // stored, hence recvLen 0 below.
        control_->Do({{"do", "raw"}, {"hex", std::string(2 * 65535, 'a')}});
        ASSERT_TRUE(Pump([&] { return !proto.client()->Connected(); }));
        EXPECT_EQ(proto.recvLen(), 0);
    }
    {
        // Each fits, both do not: the second is refused, the first stays for ReceiveAll.
        ProtoLayer proto;
        ASSERT_TRUE(Open(proto));
        ASSERT_EQ(Handshake(proto), 2);
        // 39,999 pushed bytes and the type byte make a body of 40,000, and the 2 length bytes
        // bring it to 40,002 in the buffer. Two such messages would need 80,004.
        control_->Do({{"do", "push"}, {"hex", std::string(2 * 39999, '1')}});
        control_->Do({{"do", "push"}, {"hex", std::string(2 * 39999, '2')}});
        ASSERT_TRUE(Pump([&] { return !proto.client()->Connected(); }));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].first, RecordType::SocketReceiveException);
        EXPECT_EQ(proto.recvLen(), 40002);
        proto.ReceiveAll();
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].size(), 40000u);
        EXPECT_EQ(packets[0][1], 0x11);
        // The scripts may resume: the server learns how much arrived.
        ASSERT_TRUE(Open(proto));
        proto.DoReconnect();
        ASSERT_TRUE(Pump([&] { return proto.recvLen() > 0; }));
        EXPECT_EQ(proto.DoCheckReconnectBack(), 2);
        // The count is 1 because the refused second message was never dispatched, so the server
        // can tell that it did not arrive.
        EXPECT_EQ(OfKind(control_->Records(), "reconnect").at(0)["recvCount"], 1);
    }
}

}  // namespace
