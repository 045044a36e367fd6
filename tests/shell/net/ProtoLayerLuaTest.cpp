// Packets reach the scripts through the Lua host: ReceiveAll → CProto dispatch → MainLua → "ListenerToc" /
// "HeartToc", in arrival order, with the connection's socket name type.
#include "shell/net/ProtoLayer.h"
#include "tests/shell/host/LuaHostFixture.h"

namespace vorn::test {
namespace {

// Puts messages straight into a ProtoLayer with RecvBytes, without a server or a link, and checks
// what a script gets from them. RecvBytes fills the receive buffer, and nothing reaches the script
// until ReceiveAll or a handshake check takes it out. The same object is driven once from C++ and
// once from Lua, where methods, properties and counters go through the bindings. The last test
// passes wrong arguments to those bindings and checks the error texts.
class ProtoLayerLuaTest : public LuaHostFixture {};

TEST_F(ProtoLayerLuaTest, ReceiveAllCallsTheScriptGlobalsInOrder) {
    MainLua* host = StartHost(R"lua(
        seen = {}
        function ListenerToc(bytes, socketType) seen[#seen + 1] = "L" .. #bytes .. ":" .. bytes:byte(2) .. "@" .. socketType end
        function HeartToc(bytes, socketType) seen[#seen + 1] = "H@" .. socketType end
    )lua");
    player->RunFrame();
    ProtoLayer proto;
    proto.SetType(9);
    int heartbeats = 0;
    proto.SetHeartBeatCallback([&] { ++heartbeats; });
    // RecvBytes takes a bare body and adds the 2 length bytes itself. The first byte is the type:
    // 3 goes to ListenerToc and 6 to HeartToc, while 5 and 4 reach neither function.
    for (const std::vector<std::uint8_t>& m :
         {std::vector<std::uint8_t>{3, 1, 2}, {6}, {5}, {4, 4}, {3, 7}})
        proto.RecvBytes(m);
    proto.ReceiveAll();
    Lua(host, "SEEN = table.concat(seen, ' ')");
    // An entry gives body length, second byte and socket type: {3, 1, 2} becomes L3:1@9 and {3, 7}
    // becomes L2:7@9, with the heartbeat between them as it arrived.
    EXPECT_EQ(Global<std::string>(host, "SEEN"), "L3:1@9 H@9 L2:7@9");
    EXPECT_EQ(heartbeats, 1);
    // Two packets reached ListenerToc, yet the count is 3, so it must not be read as the number of
    // ListenerToc calls.
    EXPECT_EQ(proto.recvPackId(), 3);
}

TEST_F(ProtoLayerLuaTest, AScriptFeedsTheBufferRunsTheHandshakeCheckAndDrainsIt) {
    MainLua* host = StartHost(R"lua(
        seen = {}
        function ListenerToc(bytes, socketType) seen[#seen + 1] = bytes .. "@" .. socketType end
    )lua");
    // The reply is type 2, a 16-byte guid and a 4-byte base with the high byte first: \0\0\1\244
    // is 1 * 256 + 244 = 500. The guid contains zero bytes, so a binding that cut strings at the
    // first zero would fail the comparison. After the reply is taken, 4 bytes remain: 2 of length
    // and the body \3\9.
    Lua(host, R"lua(
        local p = ProtoLayer()
        p:SetType(7)
        assert(p.guid == nil and p.recvLen == 0, "fresh state")
        local guid = string.rep("\0\255", 8)
        -- A connect reply (base 500) and a packet behind it in one buffer.
        p:RecvBytes("\2" .. guid .. "\0\0\1\244")
        p:RecvBytes("\3\9")
        assert(p:DoCheckConnectBack() == 2, "handshake")
        assert(p.guid == guid and p.sendPackID == 500 and p.recvLen == 4, "reply taken")
        p:ReceiveAll()
        assert(#seen == 1 and seen[1] == "\3\9@7" and p.recvPackId == 1, tostring(seen[1]))
        -- Numbering goes on without a link; nothing is sent.
        assert(p:SendBytes2("\3") == 501 and not p.client:Connected(), "counter")
        p.guid = "abc"
        assert(p.guid == "abc", "guid written")
        p.SocketNameType = 9
        assert(p.SocketNameType == 9 and p.client.SocketNameType == 7, "SetType sets both, the property only its own")
        p:Close(true)
        assert(p.guid == nil and p.sendPackID == 0, "reset")
        assert(ProtoLayer.Destroy() == nil, "Destroy does nothing")
    )lua");
    EXPECT_EQ(CountLogs(engine::LogType::Error, ""), 0);
}

TEST_F(ProtoLayerLuaTest, WrongArgumentsRaiseTheBindingsErrors) {
    MainLua* host = StartHost("p = ProtoLayer(); s = p.client");
    struct Case {
        const char* chunk;
        const char* error;
    };
    // With the colon call self is argument 1, so the first written argument is reported as #2 and
    // the port of Connect as #3. The p.ReceiveAll(s) and s.Connected(p) cases use the dot to pass
    // an object of the wrong class as self.
    const Case cases[] = {
        {"p:SendBytes2(5)", "bad argument #2 to 'ProtoLayer.SendBytes2' (string expected, got number)"},
        {"p:RecvBytes({})", "bad argument #2 to 'ProtoLayer.RecvBytes' (string expected, got table)"},
        {"p:SetType(256)", "bad argument #2 to 'ProtoLayer.SetType'"},
        {"p:SetType('1')", "bad argument #2 to 'ProtoLayer.SetType' (integer expected, got string)"},
        {"p:Close('yes')", "bad argument #2 to 'ProtoLayer.Close' (boolean expected, got string)"},
        {"p:SetHeartBeatCallback(5)", "bad argument #2 to 'ProtoLayer.SetHeartBeatCallback' (function expected, got number)"},
        {"p.ReceiveAll(s)", "bad argument #1 (self) to 'ProtoLayer.ReceiveAll'"},
        {"p.recvLen = 3", "property 'recvLen' of ProtoLayer is read-only"},
        {"p.client = s", "property 'client' of ProtoLayer is read-only"},
        {"p.guid = 5", "ProtoLayer.guid"},
        {"s:Connect('game.vorn.test', 's8001', false)", "bad argument #3 to 'SocketLayer.Connect' (integer expected, got string)"},
        {"s:SendBytes(nil)", "bad argument #2 to 'SocketLayer.SendBytes' (string expected, got nil)"},
        {"s:SetConnectCallback('f')", "bad argument #2 to 'SocketLayer.SetConnectCallback' (function expected, got string)"},
        {"s.Connected(p)", "bad argument #1 (self) to 'SocketLayer.Connected'"},
    };
    for (const auto& c : cases) {
        // The function wrapper lets a case be a statement such as an assignment, and pcall keeps
        // the error in the script. tostring makes err a string even when nothing was raised.
        Lua(host, std::string("ok, err = pcall(function() ") + c.chunk + " end); err = tostring(err)");
        // Global gives an optional, and an empty one does not equal false, so a missing ok fails
        // here as well.
        EXPECT_EQ(Global<bool>(host, "ok"), false) << c.chunk;
        const std::string err = Global<std::string>(host, "err").value_or("");
        // Searches for the text instead of comparing it whole, so anything Lua puts around the
        // message does not matter.
        EXPECT_NE(err.find(c.error), std::string::npos) << c.chunk << " raised: " << err;
    }
    // No constructor for SocketLayer: it comes with its ProtoLayer.
    Lua(host, "ok = pcall(SocketLayer)");
    EXPECT_EQ(Global<bool>(host, "ok"), false);
}

}  // namespace
}  // namespace vorn::test
