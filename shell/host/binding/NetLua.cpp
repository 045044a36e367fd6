// The game connection for the scripts: ProtoLayer (made by `ProtoLayer()`, owned by Lua) and its
// SocketLayer (`proto.client`, shared between the ProtoLayer and every script that holds it). A ProtoLayer
// collected while a script still holds its SocketLayer detaches itself first, so the socket's later
// messages go nowhere instead of into a freed buffer. Byte arguments and results are Lua strings.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/net/ProtoLayer.h"
#include "shell/net/SocketLayer.h"

namespace vorn {

void BindNet(engine::LuaEnv& env) {
    using S = SocketLayer;
    engine::LuaClass<S>(env, "SocketLayer")
        .Method("SetConnectCallback", &S::SetConnectCallback)
        .Method("Connect", &S::Connect)
        .Method("Close", &S::Close)
        .Method("SendBytes", &S::SendBytes)
        .Method("SendBytesAsync", &S::SendBytesAsync)
        .Method("Connected", &S::Connected)
        .Method("ConnectedSimple", &S::ConnectedSimple)
        .Property("SocketNameType", &S::SocketNameType, &S::SocketNameType);

    using P = ProtoLayer;
    using Guid = std::optional<std::vector<std::uint8_t>>;
    engine::LuaClass<P>(env, "ProtoLayer")
        .Constructor<>()
        .Property("client", [](const P& p) { return p.client(); })
        .Property("guid", [](const P& p) -> const Guid& { return p.guid(); }, [](P& p, Guid g) { p.guid(std::move(g)); })
        .Property("SocketNameType", &P::SocketNameType, &P::SocketNameType)
        .Property("recvLen", &P::recvLen)
        .Property("sendPackID", &P::sendPackID)
        .Property("recvPackId", &P::recvPackId)
        .Method("SetType", &P::SetType)
        .Method("DoConnect", &P::DoConnect)
        .Method("DoCheckConnectBack", &P::DoCheckConnectBack)
        .Method("DoReconnect", &P::DoReconnect)
        .Method("DoCheckReconnectBack", &P::DoCheckReconnectBack)
        .Method("SetHeartBeatCallback", &P::SetHeartBeatCallback)
        .Method("ReceiveAll", &P::ReceiveAll)
        .Method("RecvBytes", &P::RecvBytes)
        .Method("SendBytes", &P::SendBytes)
        .Method("SendBytes2", &P::SendBytes2)
        .Method("Close", &P::Close)
        .Method("SendHeartbeat", &P::SendHeartbeat)
        .Static("Destroy", &P::Destroy);
}

}  // namespace vorn
