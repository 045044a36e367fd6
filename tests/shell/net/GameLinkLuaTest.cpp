// The game connection driven by a script, as the game drives it: ProtoLayer and SocketLayer made and called
// from Lua, the handshake checked in the script's Update, packets pumped by ReceiveAll every frame and
// delivered to the script's ListenerToc / HeartToc through the Lua host. Against vorn-devserver's game
// server, steered through its "/_game" control channel.
#include "engine/core/Settings.h"
#include "engine/core/Object.h"
#include "shell/net/CProto.h"
#include "shell/net/SocketLayer.h"
#include "support/DevServerProcess.h"
#include "tests/shell/host/LuaHostFixture.h"
#include "tests/shell/net/GameControl.h"

#include <memory>

using nlohmann::json;
using nettest::Hex;
using nettest::OfKind;

namespace vorn::test {
namespace {

// The script side of a connection: Open starts the link, the handshake runs from Update once asked for,
// then Update pumps the receive buffer.
constexpr const char* kGameScript = R"lua(
    packets, types, hearts, beats = {}, {}, {}, 0
    function Open(port)
        proto = ProtoLayer()
        proto:SetType(4)
        connected = nil
        proto.client:SetConnectCallback(function(ok) connected = ok end)
        proto.client:Connect("game.vorn.test", port, false)
    end
    function Handshake()
        handshake = nil
        proto:DoConnect()
        state = "handshake"
    end
    function Update()
        if state == "handshake" then
            local r = proto:DoCheckConnectBack()
            if r ~= 0 then handshake = r; state = "open" end
        elseif state == "open" then
            proto:ReceiveAll()
        end
    end
    function ListenerToc(bytes, socketType) packets[#packets + 1] = bytes; types[#types + 1] = socketType end
    function HeartToc(bytes, socketType) hearts[#hearts + 1] = bytes end
)lua";

class GameLinkLuaTest : public LuaHostFixture {
protected:
    static void SetUpTestSuite() { server_ = new DevServerProcess(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        LuaHostFixture::SetUp();
        ASSERT_TRUE(server_->running()) << server_->startError();
        nettest::UseGameServer(*server_);
        control_ = std::make_unique<nettest::GameControl>(*player, server_->httpPort());
        ASSERT_TRUE(control_->connected());
        for (json c : {json{{"do", "reply"}, {"mode", "normal"}}, json{{"do", "echo"}, {"on", false}},
                       json{{"do", "after_connect"}, {"hex", ""}}, json{{"do", "base"}, {"base", 1000}},
                       json{{"do", "drop"}}, json{{"do", "clear"}}})
            ASSERT_EQ(control_->Do(c).value("ok", false), true) << c.dump();
        host = StartHost(kGameScript);
    }

    void TearDown() override {
        control_.reset();
        LuaHostFixture::TearDown();
        engine::Settings::ResetToDefaults();
        Client::CProto::ReloadSettings();
    }

    // Runs frames until the Lua expression is true.
    bool Until(const std::string& condition) {
        return nettest::Pump(*player, [&] {
            Lua(host, "UNTIL = (" + condition + ") == true");
            return Global<bool>(host, "UNTIL").value_or(false);
        });
    }
    std::string Text(const std::string& expression) {
        Lua(host, "TEXT = tostring(" + expression + ")");
        return Global<std::string>(host, "TEXT").value_or("<none>");
    }
    // Opens the link and runs the connect handshake from the script.
    void OpenAndShakeHands() {
        Lua(host, "Open(8001)");
        ASSERT_TRUE(Until("connected ~= nil"));
        ASSERT_EQ(Text("connected"), "true");
        Lua(host, "Handshake()");
        ASSERT_TRUE(Until("handshake ~= nil"));
        ASSERT_EQ(Text("handshake"), "2");
    }

    static DevServerProcess* server_;
    std::unique_ptr<nettest::GameControl> control_;
    MainLua* host = nullptr;
};

DevServerProcess* GameLinkLuaTest::server_ = nullptr;

TEST_F(GameLinkLuaTest, HandshakePacketsHeartbeatAndCloseFromTheScript) {
    OpenAndShakeHands();
    EXPECT_EQ(Text("proto.client:Connected() and proto.client:ConnectedSimple()"), "true");
    EXPECT_EQ(Text("proto.SocketNameType .. '/' .. proto.client.SocketNameType"), "4/4");
    EXPECT_EQ(Text("proto.sendPackID"), "1000");
    Lua(host, "GUID = proto.guid");
    const std::string guid = Global<std::string>(host, "GUID").value_or("");
    ASSERT_EQ(guid.size(), 16u);
    auto connects = OfKind(control_->Records(), "connect");
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0]["path"], "/s8001");
    EXPECT_EQ(connects[0]["guid"], Hex(guid));

    // Every byte of a body survives the trip, and the echo reaches ListenerToc with this link's number.
    ASSERT_EQ(control_->Do({{"do", "echo"}, {"on", true}}).value("ok", false), true);
    Lua(host, "seq = proto:SendBytes2('\\3\\1\\0\\255'); proto:SendBytes('\\3\\2')");
    EXPECT_EQ(Text("seq"), "1001");
    ASSERT_TRUE(Until("#packets == 2"));
    Lua(host, R"lua(assert(packets[1] == "\3\1\0\255" and packets[2] == "\3\2", "echoed bodies")
                    assert(types[1] == 4 and math.type(types[1]) == "integer", "socket type"))lua");
    auto data = OfKind(control_->WaitFor("data", 2), "data");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0]["seq"], 1001);
    EXPECT_EQ(data[0]["body"], "030100ff");
    EXPECT_EQ(data[0]["checksumOk"], true);
    EXPECT_EQ(data[1]["seq"], 1002);

    // The heartbeat's answer goes to HeartToc and to the heartbeat callback and is not counted.
    Lua(host, "proto:SetHeartBeatCallback(function() beats = beats + 1 end); proto:SendHeartbeat()");
    ASSERT_TRUE(Until("#hearts == 1"));
    EXPECT_EQ(Text("hearts[1] == '\\6' and beats"), "1");
    EXPECT_EQ(Text("proto.recvPackId"), "2");

    Lua(host, "proto:Close(true)");
    EXPECT_EQ(Text("proto.client:Connected()"), "false");
    EXPECT_EQ(Text("proto.guid"), "nil");
    EXPECT_EQ(Text("proto.sendPackID + proto.recvPackId + proto.recvLen"), "0");
    EXPECT_EQ(OfKind(control_->WaitFor("closed"), "closed").size(), 1u);
    EXPECT_EQ(CountLogs(engine::LogType::Error, ""), 0);
}

TEST_F(GameLinkLuaTest, ASocketLayerOutlivesItsCollectedProtoLayer) {
    OpenAndShakeHands();
    // The ProtoLayer goes with the next collection; the script keeps only its SocketLayer.
    Lua(host, "sock = proto.client; proto = nil; state = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(Text("sock:Connected()"), "false");  // the ProtoLayer closed its link on the way out
    ASSERT_TRUE(Until("true"));
    Lua(host, "again = nil; sock:SetConnectCallback(function(ok) again = ok end); sock:Connect('game.vorn.test', 8001, false)");
    ASSERT_TRUE(Until("again ~= nil"));
    ASSERT_EQ(Text("again"), "true");
    // Messages for a socket without its ProtoLayer go nowhere; the socket still sends.
    ASSERT_EQ(control_->Do({{"do", "push"}, {"hex", "0102"}}).value("ok", false), true);
    Lua(host, "sock:SendBytesAsync('\\5')");
    control_->WaitFor("ping");
    for (int i = 0; i < 5; ++i) player->RunFrame();
    EXPECT_EQ(Text("#packets + #hearts"), "0");
    EXPECT_EQ(Text("sock:Connected()"), "true");
    Lua(host, "sock:Close()");
    EXPECT_EQ(Text("sock:Connected()"), "false");
}

TEST_F(GameLinkLuaTest, ConnectCallbacksOutlivingTheScriptStateDoNothing) {
    std::shared_ptr<SocketLayer> kept;
    host->luaEnv()->SetFunction("keep", [&kept](SocketLayer& s) { kept = s.shared_from_this(); });
    // One link held only by the script and one the shell keeps past the state: both still connecting.
    Lua(host, R"lua(
        Open(8001)
        local p = ProtoLayer()
        held = p.client
        p = nil
        collectgarbage()
        keep(held)
        held:SetConnectCallback(function(ok) late = ok end)
        held:Connect("game.vorn.test", 8002, false)
    )lua");
    engine::Object::DestroyImmediate(host->gameObject());
    host = nullptr;
    ASSERT_TRUE(nettest::Pump(*player, [&] { return kept->Connected(); }));
    EXPECT_NE(FindLog(engine::LogType::Warning, "called after its Lua environment was disposed"), nullptr);
    for (int i = 0; i < 5; ++i) player->RunFrame();
    kept.reset();
    player->RunFrame();
    EXPECT_EQ(CountLogs(engine::LogType::Error, ""), 0);
}

}  // namespace
}  // namespace vorn::test
