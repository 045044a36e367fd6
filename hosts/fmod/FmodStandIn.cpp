/*
 * Plays bank events as keyed instances timed in output frames. PlayOneShot finds the event in the
 * loaded banks and stores a voice; MixUntil later turns the voices into blocks for the output and
 * drops those that have ended. Calls that change an instance first mix up to the current frame, so
 * a change affects only sound from that moment on. Without an output the same path merely retires
 * instances. Call Finish before the output goes away, or the sound still due is not written.
 */
#include "hosts/fmod/FmodStandIn.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Time.h"

namespace vorn::hosts {
namespace {

// Without an output the clock still runs at this rate, so instances end when their sound would.
constexpr int kTimekeepingRate = 48000;
// The mix is written in blocks of this many frames.
constexpr std::int64_t kBlockFrames = 4096;

engine::Error NoInstance(engine::AudioRuntime::InstanceKey key) {
    return engine::Fail("no playing instance with key " + std::to_string(key));
}

// Registered when the program starts, so the shell finds its audio runtime without set-up.
[[maybe_unused]] const bool installed = (engine::AudioRuntime::Install(&FmodStandIn::Get()), true);

}  // namespace

// Built on first use, so the installer above can call it during static initialization.
FmodStandIn& FmodStandIn::Get() {
    static FmodStandIn runtime;
    return runtime;
}

int FmodStandIn::Rate() const { return output_ ? output_->sampleRate() : kTimekeepingRate; }

std::int64_t FmodStandIn::NowFrame() const {
    // With the output set at 2.0 s, a clock of 2.5 s gives frame 24000 at 48000 Hz. A clock behind
    // the start counts as frame 0.
    const double seconds = engine::Time::state().unscaledTime - outputStart_;
    return static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * Rate()));
}

// The previous output is dropped without mixing its remaining sound; Finish is the call that does
// that. The start time and mixedTo_ must be reset together, since both count from the new frame 0.
void FmodStandIn::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_ = std::move(output);
    outputStart_ = engine::Time::state().unscaledTime;
    mixedTo_ = 0;
    // Instances already sounding are timed on the old clock; they are not carried into a new output.
    instances_.clear();
}

void FmodStandIn::Advance() { MixUntil(NowFrame()); }

// With an output, a frame at or before mixedTo_ does nothing, so repeated calls within one frame
// write no sound twice.
void FmodStandIn::MixUntil(std::int64_t frame) {
    if (!output_) {
        RetireEnded(frame);
        return;
    }
    while (mixedTo_ < frame) {
        // Going from 0 to 10000 takes blocks of 4096, 4096 and 1808 frames.
        const std::int64_t n = std::min(kBlockFrames, frame - mixedTo_);
        // MixVoices adds to what is there, so the block has to start silent.
        block_.assign(static_cast<std::size_t>(n) * 2, 0.0f);
        voices_.clear();
        for (const auto& [key, instance] : instances_) voices_.push_back(instance.voice);
        MixVoices(voices_, mixedTo_, Rate(), block_);
        output_->Write(block_);
        mixedTo_ += n;
        RetireEnded(mixedTo_);
    }
}

void FmodStandIn::RetireEnded(std::int64_t frame) {
    const int rate = Rate();
    // EndFrame is exclusive, so a voice ending exactly at this frame has already been heard in
    // full.
    std::erase_if(instances_, [&](const auto& entry) { return entry.second.voice.EndFrame(rate) <= frame; });
}

engine::Status FmodStandIn::Finish() {
    if (!output_) return {};
    std::int64_t end = NowFrame();
    // The longest voice sets the end, so the file runs past the current clock time when a sound is
    // still playing.
    for (const auto& [key, instance] : instances_) end = std::max(end, instance.voice.EndFrame(Rate()));
    MixUntil(end);
    engine::Status closed = output_->Close();
    output_.reset();
    return closed;
}

void FmodStandIn::Reset() {
    engine::AudioRuntime::Install(this);
    banks_.clear();
    instances_.clear();
    nextKey_ = 1;
    output_.reset();
    outputStart_ = 0;
    mixedTo_ = 0;
}

// Loading under a name already in use replaces that bank, but only after the new file has decoded;
// a failure leaves the old one in place. Voices already playing hold their own share of the old
// bank.
engine::Status FmodStandIn::LoadBank(const std::string& path, const std::string& name, bool /*loadSamples*/) {
    // Samples are stored uncompressed in the bank, so there is nothing to decode later: loadSamples is moot.
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::Fail("cannot open bank file " + path);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Result<audio::AudioBank> bank = audio::DecodeBank(bytes);
    if (!bank) return engine::Fail(path + ": " + bank.error());
    banks_[name] = std::make_shared<const audio::AudioBank>(std::move(bank).value());
    return {};
}

bool FmodStandIn::UnloadBank(const std::string& name) { return banks_.erase(name) > 0; }

// Banks are searched in name order, so when two hold the same event path, the first name wins. The
// position is stored with the instance and does not affect the mix.
engine::Result<FmodStandIn::InstanceKey> FmodStandIn::PlayOneShot(const std::string& eventPath,
                                                                  engine::Vector3 position, float volume) {
    for (const auto& [name, bank] : banks_) {
        const audio::BankEvent* event = bank->Find(eventPath);
        if (!event) continue;
        // Catch up first, so what ended before now does not linger and the new sound starts at this frame.
        MixUntil(NowFrame());
        Instance instance;
        instance.voice.bank = bank;
        instance.voice.event = event;
        instance.voice.startFrame = NowFrame();
        // A negative volume becomes silence; there is no upper limit here.
        instance.voice.volume = std::max(0.0f, volume);
        instance.position = position;
        // Values are kept in the event's parameter order, which lets the setters use one index for
        // both lists.
        for (const audio::BankParameter& p : event->parameters) instance.parameters.push_back(p.defaultValue);
        const InstanceKey key = nextKey_++;
        instances_.emplace(key, std::move(instance));
        return key;
    }
    return engine::Fail("no loaded bank has the event \"" + eventPath + "\"");
}

// The pointer leads into instances_ and is good only until the instance is retired or the map is
// cleared, so use it at once and do not keep it.
FmodStandIn::Instance* FmodStandIn::Find(InstanceKey key) {
    // Mixing up to now retires what has ended (after its last samples went out).
    MixUntil(NowFrame());
    auto it = instances_.find(key);
    return it == instances_.end() ? nullptr : &it->second;
}

// A const lookup cannot mix or retire, so it compares the end frame with the clock itself.
const FmodStandIn::Instance* FmodStandIn::Find(InstanceKey key) const {
    auto it = instances_.find(key);
    if (it == instances_.end() || it->second.voice.EndFrame(Rate()) <= NowFrame()) return nullptr;
    return &it->second;
}

bool FmodStandIn::Stop(InstanceKey key, bool allowFadeout) {
    Instance* instance = Find(key);
    // A second stop keeps the first stop frame and fade, and still returns true while the instance
    // exists.
    if (!instance || instance->voice.stopFrame != AudioVoice::kNever) return instance != nullptr;
    instance->voice.stopFrame = NowFrame();
    // At 48000 Hz the fade is 4800 frames.
    instance->voice.fadeFrames = allowFadeout ? static_cast<std::int64_t>(kFadeSeconds * Rate()) : 0;
    return true;
}

engine::Status FmodStandIn::SetParameter(InstanceKey key, const std::string& name, float value) {
    Instance* instance = Find(key);
    if (!instance) return NoInstance(key);
    const auto& params = instance->voice.event->parameters;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].name == name) {
            // Parameter values are only stored for ParameterValue to read; the voice the mixer
            // sees does not carry them.
            instance->parameters[i] = value;
            return {};
        }
    }
    return engine::Fail("event \"" + instance->voice.event->path + "\" has no parameter \"" + name + "\"");
}

engine::Status FmodStandIn::SetParameterByIndex(InstanceKey key, int index, float value) {
    Instance* instance = Find(key);
    if (!instance) return NoInstance(key);
    if (index < 0 || static_cast<std::size_t>(index) >= instance->parameters.size()) {
        return engine::Fail("event \"" + instance->voice.event->path + "\" has no parameter " + std::to_string(index));
    }
    instance->parameters[static_cast<std::size_t>(index)] = value;
    return {};
}

engine::Status FmodStandIn::SetVolume(InstanceKey key, float volume) {
    Instance* instance = Find(key);
    if (!instance) return NoInstance(key);
    instance->voice.volume = std::max(0.0f, volume);
    return {};
}

bool FmodStandIn::IsPlaying(InstanceKey key) const { return Find(key) != nullptr; }

const float* FmodStandIn::ParameterValue(InstanceKey key, const std::string& name) const {
    const Instance* instance = Find(key);
    if (!instance) return nullptr;
    const auto& params = instance->voice.event->parameters;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].name == name) return &instance->parameters[i];
    }
    return nullptr;
}

std::vector<std::string> FmodStandIn::BankNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bank] : banks_) names.push_back(name);
    return names;
}

}  // namespace vorn::hosts
