#pragma once
// The audio engine's runtime stand-in: banks in the bank format of hosts/fmod/bank, keyed one-shot
// instances, parameters and volume. Without an output it only keeps time (an instance ends when its sound
// would); with one (`vorn-shell --audio-out FILE`) it mixes every instance into the output as the clock
// advances, so a scripted run leaves a WAV of what it played. Timing follows the frame clock: an event played
// during a frame starts at that frame's time.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/AudioRuntime.h"
#include "hosts/fmod/AudioOutput.h"
#include "hosts/fmod/AudioVoice.h"

namespace vorn::hosts {

class FmodStandIn final : public engine::AudioRuntime {
public:
    // Seconds a stop with fade-out takes.
    static constexpr double kFadeSeconds = 0.1;

    // The program's runtime, installed when the program starts.
    static FmodStandIn& Get();

    // Sends the mix to `output` from now on (null: back to keeping time only). The clock's current time
    // is the output's frame 0.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    // Mixes up to the clock's current time (the unscaled frame clock): once a frame while an output is set.
    void Advance();
    // Mixes what is still sounding to its end and closes the output.
    engine::Status Finish();
    // Back to no banks, no instances, no output, and installed (tests).
    void Reset();

    engine::Status LoadBank(const std::string& path, const std::string& name, bool loadSamples) override;
    bool UnloadBank(const std::string& name) override;
    engine::Result<InstanceKey> PlayOneShot(const std::string& eventPath, engine::Vector3 position,
                                            float volume = 1) override;
    bool Stop(InstanceKey key, bool allowFadeout) override;
    engine::Status SetParameter(InstanceKey key, const std::string& name, float value) override;
    engine::Status SetParameterByIndex(InstanceKey key, int index, float value) override;
    engine::Status SetVolume(InstanceKey key, float volume) override;
    bool IsPlaying(InstanceKey key) const override;

    // The instance's parameter value (its default until set); null for an unknown key or name.
    const float* ParameterValue(InstanceKey key, const std::string& name) const;
    std::vector<std::string> BankNames() const;

private:
    struct Instance {
        AudioVoice voice;
        engine::Vector3 position;
        std::vector<float> parameters;  // by the event's parameter index
    };
    FmodStandIn() = default;

    int Rate() const;
    // Output frames since the output was set, on the frame clock.
    std::int64_t NowFrame() const;
    Instance* Find(InstanceKey key);
    const Instance* Find(InstanceKey key) const;
    void MixUntil(std::int64_t frame);
    void RetireEnded(std::int64_t frame);

    std::map<std::string, std::shared_ptr<const audio::AudioBank>> banks_;
    std::map<InstanceKey, Instance> instances_;
    InstanceKey nextKey_ = 1;
    std::unique_ptr<AudioOutput> output_;
    double outputStart_ = 0;   // clock seconds at the output's frame 0
    std::int64_t mixedTo_ = 0; // output frames written so far
    std::vector<float> block_;
    std::vector<AudioVoice> voices_;
};

}  // namespace vorn::hosts
