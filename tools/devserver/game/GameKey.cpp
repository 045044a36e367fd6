/*
 * Undoes the client's frame scrambling and tells whether the checksum fits. FromSettings loads the
 * shared table and modulus; Open then works on one frame at a time and leaves the key unchanged.
 */
#include "tools/devserver/game/GameKey.h"

#include "engine/core/Settings.h"

namespace devserver {

GameKey GameKey::FromSettings() {
    GameKey key;
    const auto& s = engine::Settings::Current();
    const auto values = s.GetIntArray("game_net.mask_table");
    for (std::size_t i = 0; i < key.table.size() && i < values.size(); ++i) key.table[i] = static_cast<std::int32_t>(values[i]);
    key.modulus = s.GetInt("game_net.checksum_modulus", 0);
    // Zero would make the remainder in Open a division by zero.
    if (key.modulus <= 0) key.modulus = INT64_MAX;
    return key;
}

std::optional<GameKey::Opened> GameKey::Open(std::span<const std::uint8_t> frame, std::int64_t seq) const {
    if (frame.size() < 2) return std::nullopt;
    Opened out;
    out.body.assign(frame.begin() + 2, frame.end());
    // Table position of word k is (seq + k) mod 128, kept non-negative.
    const auto entry = [&](std::size_t k) {
        // Number 1000 starts at entry 104 and wraps to entry 0 at word 24.
        const std::int64_t i = ((seq + static_cast<std::int64_t>(k)) % 128 + 128) % 128;
        return static_cast<std::uint32_t>(table[static_cast<std::size_t>(i)]);
    };
    std::uint64_t sum = static_cast<std::uint64_t>((seq * seq) % modulus);
    auto& b = out.body;
    const std::size_t words = b.size() / 2;
    for (std::size_t k = 0; k < words; ++k) {
        const std::uint16_t scrambled = static_cast<std::uint16_t>(b[2 * k] << 8 | b[2 * k + 1]);
        const std::uint16_t plain = static_cast<std::uint16_t>(scrambled - entry(k));
        b[2 * k] = static_cast<std::uint8_t>(plain >> 8);
        b[2 * k + 1] = static_cast<std::uint8_t>(plain & 0xFF);
        sum += plain;
    }
    // An odd last byte uses the low 8 bits of the next table entry and enters the sum as a byte.
    if (b.size() % 2 == 1) {
        b.back() = static_cast<std::uint8_t>(b.back() - entry(words));
        sum += b.back();
    }
    const std::uint16_t stored = static_cast<std::uint16_t>(frame[0] << 8 | frame[1]);
    // With a modulus above 9, number 3 and the one-byte body 02 need 9 + 2 = 11, stored as 00 0B.
    // The body is returned even when the sum differs.
    out.checksumOk = stored == static_cast<std::uint16_t>(sum & 0xFFFF);
    return out;
}

}  // namespace devserver
