/*
 * Streams interleaved stereo floats into a WAV file through libsndfile. A file that cannot be
 * opened fails at once, while a failed write is only remembered and comes back from Close, so the
 * caller learns of it there.
 */
#include "hosts/fmod/AudioOutput.h"

#include <sndfile.h>

#include <vector>

namespace vorn::hosts {
namespace {

class WavOutput final : public AudioOutput {
public:
    WavOutput(SNDFILE* file, int rate, std::string path) : file_(file), rate_(rate), path_(std::move(path)) {
        // Float input is clipped rather than wrapped when it leaves [-1, 1].
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    // A destructor cannot return the status, so a caller that wants the error calls Close first.
    ~WavOutput() override { (void)Close(); }

    int sampleRate() const override { return rate_; }
    void Write(std::span<const float> stereoFrames) override {
        if (!file_ || stereoFrames.empty()) return;
        const sf_count_t frames = static_cast<sf_count_t>(stereoFrames.size() / 2);
        // Only the first failure is kept, and later blocks are still attempted.
        if (sf_writef_float(file_, stereoFrames.data(), frames) != frames && error_.empty())
            error_ = sf_strerror(file_);
    }
    // Calling it again is harmless: the file is closed once, and the same status is returned each
    // time because error_ is not cleared.
    engine::Status Close() override {
        if (file_) {
            if (sf_close(file_) != 0 && error_.empty()) error_ = "closing failed";
            file_ = nullptr;
        }
        if (!error_.empty()) return engine::Fail(path_ + ": " + error_);
        return {};
    }

private:
    SNDFILE* file_;
    int rate_;
    std::string path_;
    std::string error_;
};

}  // namespace

engine::Result<std::unique_ptr<AudioOutput>> OpenWavOutput(const std::string& path, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return engine::Fail(path + ": " + sf_strerror(nullptr));
    return std::unique_ptr<AudioOutput>(std::make_unique<WavOutput>(file, sampleRate, path));
}

}  // namespace vorn::hosts
