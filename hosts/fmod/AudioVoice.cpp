/*
 * Works out when a voice falls silent and adds voices into a block of stereo output. Both
 * functions use the same end frame, so the mixer stops where EndFrame says the voice is over.
 */
#include "hosts/fmod/AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace vorn::hosts {

// Rounds up so a partial last frame still counts: 1000 frames at 22050 Hz last 2176.87 frames at
// 48000 Hz, hence 2177.
std::int64_t AudioVoice::EndFrame(int outputRate) const {
    const double length =
        std::ceil(static_cast<double>(event->frames()) * outputRate / static_cast<double>(event->sampleRate));
    const std::int64_t natural = startFrame + static_cast<std::int64_t>(length);
    // Tested first, because adding a fade to kNever would overflow.
    if (stopFrame == kNever) return natural;
    return std::min(natural, stopFrame + fadeFrames);
}

void MixVoices(std::span<const AudioVoice> voices, std::int64_t fromFrame, int outputRate, std::span<float> out) {
    const std::int64_t frames = static_cast<std::int64_t>(out.size() / 2);
    constexpr float kScale = 1.0f / 32768.0f;
    for (const AudioVoice& v : voices) {
        const audio::BankEvent& e = *v.event;
        const std::int64_t begin = std::max(fromFrame, v.startFrame);
        const std::int64_t end = std::min(fromFrame + frames, v.EndFrame(outputRate));
        if (begin >= end || e.frames() == 0) continue;
        const double step = static_cast<double>(e.sampleRate) / outputRate;
        const std::size_t last = e.frames() - 1;
        for (std::int64_t f = begin; f < end; ++f) {
            // A 24000 Hz event at 48000 Hz output has step 0.5, so the voice's frame 3 reads
            // position 1.5, halfway between samples 1 and 2.
            const double pos = static_cast<double>(f - v.startFrame) * step;
            const std::size_t i = std::min(static_cast<std::size_t>(pos), last);
            const std::size_t j = std::min(i + 1, last);
            const float t = static_cast<float>(pos - static_cast<double>(i));
            float gain = v.volume * kScale;
            if (f >= v.stopFrame) {
                // With a fade of 4800 frames, the gain is half at 2400 frames after stopFrame.
                gain *= v.fadeFrames > 0
                            ? 1.0f - static_cast<float>(f - v.stopFrame) / static_cast<float>(v.fadeFrames)
                            : 0.0f;
            }
            float* o = &out[static_cast<std::size_t>(f - fromFrame) * 2];
            for (int c = 0; c < 2; ++c) {
                // A mono event feeds its single channel to both sides.
                const int ch = e.channels == 2 ? c : 0;
                const float a = e.samples[i * e.channels + ch];
                const float b = e.samples[j * e.channels + ch];
                o[c] += (a + (b - a) * t) * gain;
            }
        }
    }
}

}  // namespace vorn::hosts
