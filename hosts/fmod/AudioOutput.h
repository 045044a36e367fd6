#pragma once
// Where the audio stand-in's mix goes: interleaved stereo float frames in [-1, 1].
#include <memory>
#include <span>
#include <string>

#include "engine/core/Result.h"

namespace vorn::hosts {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int sampleRate() const = 0;
    virtual void Write(std::span<const float> stereoFrames) = 0;
    // Everything written reaches its destination; later writes are ignored.
    virtual engine::Status Close() = 0;
};

// A 16-bit PCM WAV file, written through libsndfile as the mix arrives.
engine::Result<std::unique_ptr<AudioOutput>> OpenWavOutput(const std::string& path, int sampleRate = 48000);

}  // namespace vorn::hosts
