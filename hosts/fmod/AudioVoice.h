#pragma once
// One sounding event instance as the mixer sees it, timed in frames of the output's clock.
#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "hosts/fmod/bank/AudioBank.h"

namespace vorn::hosts {

struct AudioVoice {
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    std::shared_ptr<const audio::AudioBank> bank;  // keeps the samples alive after the bank is unloaded
    const audio::BankEvent* event = nullptr;
    std::int64_t startFrame = 0;   // output frame of the event's first sample
    float volume = 1;
    std::int64_t stopFrame = kNever;  // output frame the fade-out (or the cut) begins
    std::int64_t fadeFrames = 0;      // 0 cuts at stopFrame

    // Output frame after the voice's last audible sample.
    std::int64_t EndFrame(int outputRate) const;
};

// Adds the voices' samples for output frames [fromFrame, fromFrame + out.size() / 2) into `out`
// (interleaved stereo), resampling each event to outputRate by linear interpolation.
void MixVoices(std::span<const AudioVoice> voices, std::int64_t fromFrame, int outputRate, std::span<float> out);

}  // namespace vorn::hosts
