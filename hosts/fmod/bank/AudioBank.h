#pragma once
// The audio stand-in's bank: a file of events, each a short PCM sound with its named parameters. vorn-pack
// writes banks from WAV/OGG/FLAC sources, the stand-in in hosts/fmod reads them (docs/formats.md, "Audio
// banks"). A library of its own so the packer links it without the hosts.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace vorn::audio {

struct BankParameter {
    std::string name;
    float defaultValue = 0;
};

struct BankEvent {
    std::string path;  // "event:/ui/click"
    std::uint32_t sampleRate = 48000;
    std::uint16_t channels = 1;  // 1 or 2, interleaved
    std::vector<std::int16_t> samples;
    std::vector<BankParameter> parameters;

    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

struct AudioBank {
    std::vector<BankEvent> events;

    // Null when the bank has no event of that path.
    const BankEvent* Find(const std::string& path) const;
};

std::vector<std::uint8_t> EncodeBank(const AudioBank& bank);
// A bank file that is cut short, has the wrong magic or version, or sizes that do not add up is refused
// with the reason.
engine::Result<AudioBank> DecodeBank(std::span<const std::uint8_t> bytes);

// The bytes of a sound file (whatever libsndfile reads: WAV, OGG/Vorbis, FLAC, ...) as an event of
// `eventPath`, in 16-bit samples; more than two channels are refused. `label` names the file in errors.
engine::Result<BankEvent> DecodeSound(std::span<const std::uint8_t> bytes, const std::string& label,
                                      std::string eventPath);

}  // namespace vorn::audio
