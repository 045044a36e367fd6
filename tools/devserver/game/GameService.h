#pragma once
// The game server as a devserver service: WSS upgrades on "/s<port>" (the path form of the game address
// "wss://HOST/s<port>") go to the GameServer; "/_game" (ws or wss) is its control channel, one JSON text
// command per message, one JSON text answer each (docs/devserver.md).
#include "tools/devserver/Service.h"
#include "tools/devserver/game/GameServer.h"

#include <memory>

namespace devserver {

class GameService : public Service {
public:
    std::string name() const override { return "game"; }
    bool Start(ServiceContext& ctx, std::string* error) override;
    void Stop() override;

    // The running server (tests in the same process steer it directly).
    GameServer* server() { return server_.get(); }

private:
    std::unique_ptr<GameServer> server_;
};

}  // namespace devserver
