#pragma once
// The game server's side of the frame scrambling: the shared [game_net] table and modulus, and the
// opening of a client frame (subtract the table per 16-bit word, then check the sum). Written apart from
// the client's code on purpose: the two meet only in the settings and on the wire.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace devserver {

struct GameKey {
    std::array<std::int32_t, 128> table{};
    std::int64_t modulus = 1;

    // From the engine settings (game_net.mask_table, game_net.checksum_modulus).
    static GameKey FromSettings();

    struct Opened {
        std::vector<std::uint8_t> body;
        bool checksumOk = false;
    };
    // The body of frame [checksum][scrambled body] taken as number `seq`; nothing for fewer than 2 bytes.
    std::optional<Opened> Open(std::span<const std::uint8_t> frame, std::int64_t seq) const;
};

}  // namespace devserver
