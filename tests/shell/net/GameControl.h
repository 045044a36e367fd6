#pragma once
// Test side of a game connection against vorn-devserver: a frame pump, the devserver's "/_game" control
// channel, and a CA that signed nothing of the devserver's.
#include "engine/app/Player.h"
#include "engine/io/WebSocket.h"
#include "support/DevServerProcess.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nettest {

// Points the settings at the devserver (its CA, the test host names) and its game server: the game address
// names port 443, for which the devserver's HTTPS port stands in.
void UseGameServer(const vorn::test::DevServerProcess& server);

// Runs frames of `player` until pred() holds; the wall-clock limit only keeps a broken test from hanging.
bool Pump(engine::Player& player, const std::function<bool()>& pred);

class GameControl {
public:
    GameControl(engine::Player& player, int httpPort);
    ~GameControl();
    bool connected() const { return open_; }
    // Sends one command and waits for its answer; null when none came.
    nlohmann::json Do(nlohmann::json command);
    std::vector<nlohmann::json> Records();
    // Waits until the server has recorded a record of this kind (and returns the records).
    std::vector<nlohmann::json> WaitFor(const std::string& kind, std::size_t count = 1);

private:
    engine::Player& player_;
    std::unique_ptr<engine::WebSocket> ws_;
    bool open_ = false;
    std::optional<std::string> answer_;
};

// The records of one kind, in order.
std::vector<nlohmann::json> OfKind(const std::vector<nlohmann::json>& records, const std::string& kind);
// Lower-case hex of bytes, as the server's records carry bodies and guids.
std::string Hex(std::span<const std::uint8_t> bytes);
std::string Hex(std::string_view bytes);

// A CA certificate made for this test run that signed nothing of the devserver's.
const std::string& ForeignCaFile();

}  // namespace nettest
