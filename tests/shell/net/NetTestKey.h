#pragma once
// A scramble key known to the tests (the shipped one is a setting nobody should have to copy into a test):
// entry i = 0x12345678 + i * 0x9E3779B9 (mod 2^32, as signed), modulus 65521. The expected bytes of the
// tests were worked out by hand from these entries.
#include "engine/core/Settings.h"
#include "shell/net/CProto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace nettest {

inline void UseTestKey() {
    std::string toml = "[game_net]\nchecksum_modulus = 65521\nmask_table = [";
    for (std::uint32_t i = 0; i < 128; ++i) {
        const auto v = static_cast<std::int32_t>(0x12345678u + i * 0x9E3779B9u);
        toml += (i ? ", " : "") + std::to_string(v);
    }
    toml += "]\n";
    engine::Settings::ResetToDefaults();
    EXPECT_TRUE(engine::Settings::Current().LoadString(toml).ok());
    Client::CProto::ReloadSettings();
}

}  // namespace nettest
