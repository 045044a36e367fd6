// Packets reach the scripts through the Lua host: ReceiveAll → CProto dispatch → MainLua → "ListenerToc" /
// "HeartToc", in arrival order, with the connection's socket name type.
#include "shell/net/ProtoLayer.h"
#include "tests/shell/host/LuaHostFixture.h"

namespace vorn::test {
namespace {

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
    for (const std::vector<std::uint8_t>& m :
         {std::vector<std::uint8_t>{3, 1, 2}, {6}, {5}, {4, 4}, {3, 7}})
        proto.RecvBytes(m);
    proto.ReceiveAll();
    Lua(host, "SEEN = table.concat(seen, ' ')");
    EXPECT_EQ(Global<std::string>(host, "SEEN"), "L3:1@9 H@9 L2:7@9");
    EXPECT_EQ(heartbeats, 1);
    EXPECT_EQ(proto.recvPackId(), 3);
}

}  // namespace
}  // namespace vorn::test
