#pragma once
// The game session's own counters, for the run report: the scripts keep them in the global table
// "GameSession" (names to numbers, texts or booleans), read here every frame while the Lua host lives,
// so the last values survive the quit that destroys the host.
#include <nlohmann/json.hpp>

#include "engine/app/Player.h"

namespace vorn::app {

class SessionWatch {
public:
    explicit SessionWatch(engine::Player& player);
    ~SessionWatch();
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

    void Capture();
    // An object of the table's plain values; null when the scripts never published one.
    const nlohmann::json& counters() const { return counters_; }

private:
    engine::Player& player_;
    engine::Player::PollerId poller_{};
    nlohmann::json counters_;
};

}  // namespace vorn::app
