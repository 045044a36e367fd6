// The game server on its own, inside an in-process devserver, fed with fixed frames made by hand from the
// tests' key (entry i = 0x12345678 + i * 0x9E3779B9, modulus 65521), so it is checked without the client.
#include "engine/core/Settings.h"
#include "engine/io/WebSocket.h"
#include "tests/shell/net/NetTestKey.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/WebService.h"
#include "tools/devserver/game/GameService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Returns at once when the condition already holds; otherwise it calls WebSocket::Poll between
// checks, so socket events are handled while the test waits. After 20 seconds it gives up with
// false, so a missing reply fails the caller's assertion instead of hanging the run.
bool PollUntil(const std::function<bool()>& pred) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        engine::WebSocket::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the devserver on its own thread while the test's thread drives the client sockets. Each
// test gets a fresh server, so records and known guids do not carry over from one test to the
// next.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed frames below were computed for this key, so it has to be in place before any
        // of them is sent.
        nettest::UseTestKey();
        devserver::DevServerOptions options;
        options.stateDir = (std::filesystem::temp_directory_path() / ("vorn-game-" + std::to_string(::getpid()))).string();
        server_ = std::make_unique<devserver::DevServer>(options);
        server_->AddService(std::make_unique<devserver::WebService>());
        auto game = std::make_unique<devserver::GameService>();
        // The server takes ownership of the service in the next step, so the plain pointer is
        // taken first. It is valid only until TearDown resets server_.
        service_ = game.get();
        server_->AddService(std::move(game));
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
        // The port is read after Start and before Run begins on the other thread; Connect needs it
        // to reach the server.
        httpsPort_ = server_->Describe()["https"].get<int>();
        thread_ = std::thread([this] { server_->Run(); });
    }

    // The order matters: the sockets go first, then Stop is posted so that it runs on the server's
    // own io context, and join waits for Run to return. Only then is the server destroyed, because
    // its thread uses it until that point.
    void TearDown() override {
        sockets_.clear();
        boost::asio::post(server_->io(), [this] { server_->Stop(); });
        thread_.join();
        // The folder's name comes from the server itself, so it is removed before server_ is
        // reset.
        std::filesystem::remove_all(server_->Describe()["state_dir"].get<std::string>());
        server_.reset();
        engine::Settings::ResetToDefaults();
    }

    devserver::GameServer& game() { return *service_->server(); }

    struct Peer {
        std::unique_ptr<engine::WebSocket> ws;
        std::vector<Bytes> received;
        bool open = false, closed = false;
        int closeCode = 0;
        // Events may still come after the test: they must not find this.
        ~Peer() {
            ws->OnOpen({});
            ws->OnClose({});
            ws->OnMessage({});
        }
    };

    Peer& Connect(const std::string& path = "/s7001") {
        engine::WebSocketOptions o;
        o.caFile = server_->certificates().caCert;
        // The URL keeps the name game.vorn.test, while this entry sends the connection for its
        // port 443 to the local server's port.
        o.connectTo = {"game.vorn.test:443:127.0.0.1:" + std::to_string(httpsPort_)};
        auto c = std::make_unique<Peer>();
        c->ws = std::make_unique<engine::WebSocket>("wss://game.vorn.test" + path, o);
        // The callbacks keep a plain pointer to the Peer. It stays good when the unique_ptr moves
        // into sockets_ and when that vector grows, since the Peer itself does not move; the
        // returned reference lives until TearDown for the same reason.
        auto* raw = c.get();
        c->ws->OnOpen([raw] { raw->open = true; });
        c->ws->OnClose([raw](int code, const std::string&) {
            raw->closed = true;
            raw->closeCode = code;
        });
        c->ws->OnMessage([raw](const Bytes& b, bool) { raw->received.push_back(b); });
        c->ws->ConnectAsync();
        // A refused connection ends the wait too, so a test that needs the link checks open
        // itself.
        EXPECT_TRUE(PollUntil([raw] { return raw->open || raw->closed; }));
        sockets_.push_back(std::move(c));
        return *raw;
    }

    // The wait's result is not checked here: on a timeout the caller gets the records there are,
    // and its own size check reports the shortage.
    std::vector<devserver::GameRecord> WaitRecords(std::size_t n) {
        PollUntil([&] { return game().Records().size() >= n; });
        return game().Records();
    }

    std::unique_ptr<devserver::DevServer> server_;
    devserver::GameService* service_ = nullptr;
    int httpsPort_ = 0;
    std::thread thread_;
    std::vector<std::unique_ptr<Peer>> sockets_;
};

TEST_F(GameServerTest, AnswersTheHandshakeChecksFramesAndPongs) {
    // Set before connecting, because the handshake reply carries this number and the client's next
    // frame is numbered one above it, 1001.
    game().SequenceBase(1000);
    auto& c = Connect();
    ASSERT_TRUE(c.open);
    c.ws->SendAsync({0x00, 0x02, 0x7A});  // [2] numbered 0
    ASSERT_TRUE(PollUntil([&] { return c.received.size() == 1; }));
    const Bytes reply = c.received[0];
    // 21 bytes are the opcode 2, a 16-byte guid and a four-byte number, high byte first: 00 00 03
    // E8 is 1000.
    ASSERT_EQ(reply.size(), 21u);
    EXPECT_EQ(reply[0], 2);
    EXPECT_EQ(Bytes(reply.end() - 4, reply.end()), (Bytes{0x00, 0x00, 0x03, 0xE8}));

    c.ws->SendAsync({0x4E, 0x22, 0x46, 0x69, 0x32});  // [3, 0x10, 0x20] numbered 1001
    c.ws->SendAsync({0x4E, 0x22, 0x46, 0x69, 0x33});  // the same, damaged: it is not frame 1002 either
    c.ws->SendAsync({0x5D, 0xCA, 0x39, 0xDB, 0xA4});  // [3, 0x10, 0x20] numbered 1003: the damaged one counted
    c.ws->SendAsync({5});
    ASSERT_TRUE(PollUntil([&] { return c.received.size() == 2; }));
    EXPECT_EQ(c.received[1], Bytes{6});
    auto records = WaitRecords(5);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[3].kind, "data");
    EXPECT_EQ(records[3].seq, 1003);
    EXPECT_EQ(records[3].body, (Bytes{3, 0x10, 0x20}));
    // Record 3, the second good frame, is checked and taken out, so the ping moves from index 4 to
    // index 3 for the checks below.
    records.erase(records.begin() + 3);
    EXPECT_EQ(records[0].kind, "connect");
    EXPECT_TRUE(records[0].checksumOk);
    EXPECT_EQ(records[0].path, "/s7001");
    EXPECT_EQ(records[0].guid.size(), 32u);
    EXPECT_EQ(records[1].kind, "data");
    EXPECT_EQ(records[1].seq, 1001);
    EXPECT_TRUE(records[1].checksumOk);
    EXPECT_EQ(records[1].body, (Bytes{3, 0x10, 0x20}));
    EXPECT_EQ(records[2].kind, "bad");
    EXPECT_EQ(records[2].seq, 1002);
    EXPECT_EQ(records[3].kind, "ping");

    // The same records, as JSON lines in the state directory.
    std::ifstream file(server_->Describe()["state_dir"].get<std::string>() + "/game.jsonl");
    // The file still has all five lines, as the erase above touched only the test's copy.
    std::vector<std::string> kinds;
    for (std::string line; std::getline(file, line);) kinds.push_back(nlohmann::json::parse(line).value("kind", ""));
    EXPECT_EQ(kinds, (std::vector<std::string>{"connect", "data", "bad", "data", "ping"}));
}

TEST_F(GameServerTest, ReconnectsResumeKnownGuidsAndRefuseOthers) {
    auto& unknown = Connect();
    // [2][5][16 x 0xAB] numbered 0: a guid the server never gave out.
    unknown.ws->SendAsync({0xBA, 0x03, 0x58, 0x78, 0xD0, 0x31, 0x4F, 0x95, 0x6F, 0x4E, 0xE9, 0x07,
                           0x62, 0xC0, 0xDC, 0x79, 0x56, 0x32, 0xCF, 0xEB, 0x49, 0xA4, 0x5D});
    ASSERT_TRUE(PollUntil([&] { return unknown.closed; }));
    EXPECT_EQ(unknown.closeCode, 4404);
    // No wait is needed for the record: the test counts on it being written before the close
    // reaches the client.
    auto records = game().Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].kind, "reconnect-unknown");
    EXPECT_EQ(records[0].recvCount, 5);
    EXPECT_EQ(records[0].guid, "abababababababababababababababab");

    game().SequenceBase(7);
    auto& first = Connect();
    first.ws->SendAsync({0x00, 0x02, 0x7A});
    ASSERT_TRUE(PollUntil([&] { return first.received.size() == 1; }));
    // The guid follows the opcode, so it is bytes 1 to 16 of the handshake reply.
    const Bytes guid(first.received[0].begin() + 1, first.received[0].begin() + 17);
    first.ws->CloseAsync();
    // The reconnect frame for that guid, built with the client's encoder this time.
    Bytes body{2, 0, 0, 0, 3};
    body.insert(body.end(), guid.begin(), guid.end());
    auto& second = Connect();
    second.ws->SendAsync(Client::CProto::WrapperBytes(body, 0));
    ASSERT_TRUE(PollUntil([&] { return second.received.size() == 1; }));
    // A resumed link is answered with the opcode and the base 7 only, five bytes instead of 21, as
    // the client already has its guid.
    EXPECT_EQ(second.received[0], (Bytes{2, 0, 0, 0, 7}));
}

TEST_F(GameServerTest, ControlCommandsSteerTheLinks) {
    auto& c = Connect();
    // The client has sent no handshake, yet both commands reach it. A push gets the opcode 3 put
    // before its bytes, while raw sends 0x68 just as it is, the letter h.
    EXPECT_EQ(game().Control({{"do", "push"}, {"hex", "0102"}})["ok"], true);
    EXPECT_EQ(game().Control({{"do", "raw"}, {"hex", "68"}, {"binary", false}})["ok"], true);
    ASSERT_TRUE(PollUntil([&] { return c.received.size() == 2; }));
    EXPECT_EQ(c.received[0], (Bytes{3, 1, 2}));
    EXPECT_EQ(c.received[1], Bytes{'h'});
    // An unknown command, text that is not hex and an unknown mode each give an answer with ok
    // false; the link stays usable for the drop that follows.
    for (const char* bad : {R"({"do":"fly"})", R"({"do":"push","hex":"zz"})", R"({"do":"reply","mode":"odd"})"})
        EXPECT_EQ(game().Control(nlohmann::json::parse(bad))["ok"], false) << bad;
    EXPECT_EQ(game().Control({{"do", "drop"}})["ok"], true);
    ASSERT_TRUE(PollUntil([&] { return c.closed; }));
    // 1006 is the WebSocket code for a connection that ended without a close frame, so drop cuts
    // the link rather than closing it politely.
    EXPECT_EQ(c.closeCode, 1006);
    const auto answer = game().Control({{"do", "records"}});
    ASSERT_TRUE(answer["records"].is_array());
    EXPECT_EQ(answer["records"].back()["kind"], "closed");
}

}  // namespace
