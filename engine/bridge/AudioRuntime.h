#pragma once
// The audio engine's runtime as the shell meets it: banks of events loaded by name, events played as keyed
// instances, and the instances' parameters and volume. The shell finds it through AudioRuntime::Current();
// hosts/fmod installs a stand-in that mixes the events into the run's audio output. Keys are positive; 0
// means "nothing plays" (an unknown event, or no runtime installed).
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

class AudioRuntime {
public:
    using InstanceKey = int;

    virtual ~AudioRuntime() = default;

    // The installed runtime; null when the program runs without audio.
    static AudioRuntime* Current();
    // Installs (or, with null, removes) the runtime. The caller keeps it alive while installed.
    static void Install(AudioRuntime* runtime);

    // Loads the bank file at `path` under `name`. loadSamples decodes every event now rather than on first
    // play. Loading a name again replaces the bank; instances already playing keep their sound.
    virtual Status LoadBank(const std::string& path, const std::string& name, bool loadSamples) = 0;
    // False when no bank of that name is loaded.
    virtual bool UnloadBank(const std::string& name) = 0;

    // Plays the event (its path in any loaded bank, e.g. "event:/ui/click") once at a world position.
    virtual Result<InstanceKey> PlayOneShot(const std::string& eventPath, Vector3 position, float volume = 1) = 0;
    // Stops the instance at once, or over a short fade when allowFadeout. False for an unknown key.
    virtual bool Stop(InstanceKey key, bool allowFadeout) = 0;
    virtual Status SetParameter(InstanceKey key, const std::string& name, float value) = 0;
    virtual Status SetParameterByIndex(InstanceKey key, int index, float value) = 0;
    virtual Status SetVolume(InstanceKey key, float volume) = 0;
    // Whether the instance is still sounding (a one-shot ends by itself).
    virtual bool IsPlaying(InstanceKey key) const = 0;
};

}  // namespace engine
