/*
 * Tests the bank format and the import of sound files. Events are encoded and decoded again,
 * damaged copies of the same bytes must be refused with a fitting reason, and files written by
 * libsndfile must become 16-bit events. TwoEvents feeds the first two tests, and the second one
 * changes bytes at fixed offsets, so the path of the first event and the byte layout have to stay
 * in step with those offsets.
 */
#include "hosts/fmod/bank/AudioBank.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vorn::audio {
namespace {

// The samples of the first event include both ends of the 16-bit range, 32767 and -32768. The
// second is stereo with interleaved samples, so its 4 values make 2 frames, and it has no
// parameters.
AudioBank TwoEvents() {
    AudioBank bank;
    bank.events.push_back({"event:/ui/click", 8000, 1, {0, 1000, -1000, 32767, -32768}, {{"intensity", 0.25f}}});
    bank.events.push_back({"event:/amb/wind", 44100, 2, {1, 2, 3, 4}, {}});
    return bank;
}

TEST(AudioBankTest, EncodedBankDecodesToTheSameEvents) {
    const auto bytes = EncodeBank(TwoEvents());
    auto decoded = DecodeBank(bytes);
    ASSERT_TRUE(decoded) << decoded.error();
    ASSERT_EQ(decoded->events.size(), 2u);
    const BankEvent* click = decoded->Find("event:/ui/click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->sampleRate, 8000u);
    EXPECT_EQ(click->samples, (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768}));
    ASSERT_EQ(click->parameters.size(), 1u);
    EXPECT_EQ(click->parameters[0].name, "intensity");
    EXPECT_FLOAT_EQ(click->parameters[0].defaultValue, 0.25f);
    const BankEvent* wind = decoded->Find("event:/amb/wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->channels, 2);
    EXPECT_EQ(wind->frames(), 2u);
    EXPECT_EQ(decoded->Find("event:/none"), nullptr);
}

TEST(AudioBankTest, DamagedBanksAreRefusedWithTheReason) {
    const auto good = EncodeBank(TwoEvents());
    // Changes one byte in a fresh copy, so each case has a single fault and the good bytes stay as
    // they are.
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    // Offsets into the first event: magic 4, version 4, count 4, path length 2 + 15, rate 4, channels 2.
    const std::size_t channelsAt = 12 + 2 + 15 + 4;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    // Numbers are stored low byte first. Offset 4 is thus the low byte of the version, and offset
    // 11 the high byte of the count: 0x7f there turns 2 events into 0x7f000002. A cut at 10 falls
    // inside the count, which takes bytes 8 to 11, and a cut at 20 inside the first path, which
    // takes bytes 14 to 28.
    const Case cases[] = {
        {"empty", {}, "no \"VBNK\" magic"},
        {"wrong magic", with(0, 'X'), "no \"VBNK\" magic"},
        {"newer version", with(4, 2), "version 2 is not supported"},
        {"cut in the header", {good.begin(), good.begin() + 10}, "cut short in the header"},
        {"cut in an event", {good.begin(), good.begin() + 20}, "cut short in event 0"},
        {"cut in the samples", {good.begin(), good.end() - 1}, "cut short in the samples"},
        {"three channels", with(channelsAt, 3), "has 3 channels"},
        {"absurd event count", with(11, 0x7f), "claims"},
        {"bytes after the end", trailing, "bytes after its last event"},
    };
    for (const Case& c : cases) {
        auto decoded = DecodeBank(c.bytes);
        ASSERT_FALSE(decoded) << c.what;
        EXPECT_NE(decoded.error().find(c.reason), std::string::npos) << c.what << ": " << decoded.error();
    }
}

// A sound file written by libsndfile itself, read back as bytes.
std::vector<std::uint8_t> SoundFileBytes(int format, int rate, int channels, const std::vector<short>& samples) {
    const auto path = std::filesystem::temp_directory_path() / ("vorn-bank-" + std::to_string(::getpid()) + ".snd");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    // EXPECT_NE records the failure but doesn't stop, so the null handle must be caught here.
    if (!f) return {};
    // The function counts frames, not samples: 4 stereo samples are 2 frames.
    sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    // Closing completes the header and flushes the data, so it has to come before the file is read
    // back.
    sf_close(f);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

TEST(AudioBankTest, SoundFilesDecodeToSixteenBitEvents) {
    const std::vector<short> mono = {0, 100, -100, 20000, -20000, 7};
    auto wav = DecodeSound(SoundFileBytes(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, mono), "click.wav", "event:/c");
    ASSERT_TRUE(wav) << wav.error();
    EXPECT_EQ(wav->path, "event:/c");
    EXPECT_EQ(wav->sampleRate, 8000u);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->samples, std::vector<std::int16_t>(mono.begin(), mono.end()));

    const std::vector<short> stereo = {1, -1, 2, -2};
    // FLAC is lossless, so the samples can be compared exactly, as with the WAV file.
    auto flac = DecodeSound(SoundFileBytes(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 2, stereo), "w.flac", "event:/w");
    ASSERT_TRUE(flac) << flac.error();
    EXPECT_EQ(flac->channels, 2);
    EXPECT_EQ(flac->samples, std::vector<std::int16_t>(stereo.begin(), stereo.end()));

    auto three = DecodeSound(SoundFileBytes(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 3, {1, 2, 3}), "3.wav", "e");
    ASSERT_FALSE(three);
    EXPECT_NE(three.error().find("3.wav: 3 channels"), std::string::npos) << three.error();

    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
    auto bad = DecodeSound(garbage, "junk.wav", "e");
    ASSERT_FALSE(bad);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file name.
    EXPECT_EQ(bad.error().rfind("junk.wav: ", 0), 0u) << bad.error();
}

}  // namespace
}  // namespace vorn::audio
