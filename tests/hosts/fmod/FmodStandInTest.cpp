#include "hosts/fmod/FmodStandIn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Time.h"

namespace vorn::hosts {
namespace {

// Keeps every frame the stand-in writes.
class MemoryOutput final : public AudioOutput {
public:
    // Holds a reference, so the vector must outlive the output. In return, the mixed frames stay
    // readable in the fixture whatever happens to the output.
    explicit MemoryOutput(std::vector<float>& frames) : frames_(frames) {}
    int sampleRate() const override { return 48000; }
    void Write(std::span<const float> f) override { frames_.insert(frames_.end(), f.begin(), f.end()); }
    engine::Status Close() override { return {}; }

private:
    std::vector<float>& frames_;
};

class FmodStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        FmodStandIn::Get().Reset();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("vorn-fmod-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        audio::AudioBank bank;
        // A 0.1 s tone of constant amplitude at 8 kHz, and a 0.5 s 48 kHz stereo one, left +, right -.
        bank.events.push_back({"event:/ui/click", 8000, 1, std::vector<std::int16_t>(800, 16384), {{"intensity", 0.5f}}});
        std::vector<std::int16_t> lr;
        // Each pass appends one interleaved frame, so 24000 passes make 0.5 s at 48 kHz. 8192 /
        // 32768 is 0.25, the level the tests expect on the left, with -0.25 on the right.
        for (int i = 0; i < 24000; ++i) lr.insert(lr.end(), {8192, -8192});
        bank.events.push_back({"event:/amb/wind", 48000, 2, lr, {}});
        WriteBank("ui.bank", audio::EncodeBank(bank));
        ASSERT_TRUE(rt().LoadBank((dir_ / "ui.bank").string(), "ui", true));
    }
    void TearDown() override {
        FmodStandIn::Get().Reset();
        std::filesystem::remove_all(dir_);
    }
    static FmodStandIn& rt() { return FmodStandIn::Get(); }
    void WriteBank(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadBank opens it.
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    // The clock is set first because Advance works up to the time it finds there: At(0.05) leaves
    // 2400 frames in the mix when an output is set from time 0.
    void At(double seconds) {
        engine::Time::state().unscaledTime = seconds;
        rt().Advance();
    }
    void Record() { rt().SetOutput(std::make_unique<MemoryOutput>(mix_)); }
    // Samples are interleaved, left first. at() throws for a frame that is not mixed yet, so a
    // test that forgot to move the clock fails instead of reading stray memory.
    float Left(std::size_t frame) const { return mix_.at(frame * 2); }
    float Right(std::size_t frame) const { return mix_.at(frame * 2 + 1); }
    // First and one past the last frame whose left sample is above the threshold.
    std::pair<std::size_t, std::size_t> Sounding(float threshold = 0.01f) const {
        // If no frame is above the threshold, the result keeps these start values, and first is
        // then not below last. A silent gap between two sounds does not show in the result.
        std::size_t first = mix_.size(), last = 0;
        for (std::size_t f = 0; f < mix_.size() / 2; ++f) {
            if (std::fabs(Left(f)) > threshold) {
                first = std::min(first, f);
                last = f + 1;
            }
        }
        return {first, last};
    }

    std::filesystem::path dir_;
    std::vector<float> mix_;
};

TEST_F(FmodStandInTest, AnEventSoundsFromTheFrameItWasPlayedForItsLength) {
    Record();
    At(0.25);
    auto key = rt().PlayOneShot("event:/ui/click", {});
    ASSERT_TRUE(key) << key.error();
    EXPECT_GT(*key, 0);
    EXPECT_TRUE(rt().IsPlaying(*key));
    At(0.5);
    EXPECT_FALSE(rt().IsPlaying(*key));
    ASSERT_TRUE(rt().Finish());
    // 0.25 s at 48 kHz; 800 frames at 8 kHz are 4800 output frames; mono goes to both sides at 0.5.
    EXPECT_EQ(Sounding(), (std::pair<std::size_t, std::size_t>{12000, 16800}));
    EXPECT_NEAR(Left(13000), 0.5f, 1e-4);
    EXPECT_NEAR(Right(13000), 0.5f, 1e-4);
    EXPECT_EQ(mix_.size() / 2, 24000u);  // nothing is written past the clock
}

TEST_F(FmodStandInTest, StereoEventsKeepTheirSidesAndVoicesAdd) {
    Record();
    auto wind = rt().PlayOneShot("event:/amb/wind", {}, 1);
    auto click = rt().PlayOneShot("event:/ui/click", {}, 0.5f);
    ASSERT_TRUE(wind && click);
    At(0.05);
    // The wind gives 0.25 on the left and -0.25 on the right; the click's 0.5 at volume 0.5 adds
    // 0.25 to both, so the sides come to 0.5 and 0.
    EXPECT_NEAR(Left(100), 0.25f + 0.25f, 1e-4);
    EXPECT_NEAR(Right(100), -0.25f + 0.25f, 1e-4);
}

TEST_F(FmodStandInTest, StopCutsAtOnceOrFadesOverATenthOfASecond) {
    for (const bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "fade" : "cut");
        // The second pass needs an empty mix and a clock back at 0, or its frame numbers would
        // carry on from the first pass.
        mix_.clear();
        engine::Time::state().unscaledTime = 0;
        Record();
        auto key = rt().PlayOneShot("event:/amb/wind", {});
        ASSERT_TRUE(key);
        At(0.02);
        EXPECT_TRUE(rt().Stop(*key, fade));
        At(0.2);
        // The default threshold of 0.01 is 4 percent of the 0.25 tone and would miss the quiet end
        // of the fade.
        const auto [first, last] = Sounding(0.0001f);
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(last, fade ? 960u + 4800u - 1 : 960u);  // the fade's last frame is at zero gain
        if (fade) EXPECT_NEAR(Left(960 + 2400), 0.125f, 1e-3);
        EXPECT_FALSE(rt().IsPlaying(*key));
        EXPECT_FALSE(rt().Stop(*key, fade));
    }
}

TEST_F(FmodStandInTest, VolumeChangesTakeEffectFromTheFrameTheyAreMade) {
    Record();
    auto key = rt().PlayOneShot("event:/amb/wind", {});
    ASSERT_TRUE(key);
    At(0.01);
    ASSERT_TRUE(rt().SetVolume(*key, 0.5f));
    At(0.02);
    // The change at 0.01 s falls on frame 480, so 479 is the last frame at full volume and 480 the
    // first at half.
    EXPECT_NEAR(Left(479), 0.25f, 1e-4);
    EXPECT_NEAR(Left(480), 0.125f, 1e-4);
}

TEST_F(FmodStandInTest, ParametersStartAtTheirDefaultsAndUnknownOnesAreErrors) {
    auto key = rt().PlayOneShot("event:/ui/click", {});
    ASSERT_TRUE(key);
    ASSERT_NE(rt().ParameterValue(*key, "intensity"), nullptr);
    EXPECT_FLOAT_EQ(*rt().ParameterValue(*key, "intensity"), 0.5f);
    EXPECT_TRUE(rt().SetParameter(*key, "intensity", 0.75f));
    EXPECT_FLOAT_EQ(*rt().ParameterValue(*key, "intensity"), 0.75f);
    EXPECT_TRUE(rt().SetParameterByIndex(*key, 0, 1));
    EXPECT_FLOAT_EQ(*rt().ParameterValue(*key, "intensity"), 1.0f);

    struct Case {
        engine::Status status;
        const char* reason;
    };
    // The calls run while the array is being filled, with the click still playing, so the first
    // three fail because of the parameter and not the key. Index 1 is just past the event's single
    // parameter.
    const Case cases[] = {
        {rt().SetParameter(*key, "pitch", 1), "has no parameter \"pitch\""},
        {rt().SetParameterByIndex(*key, 1, 1), "has no parameter 1"},
        {rt().SetParameterByIndex(*key, -1, 1), "has no parameter -1"},
        {rt().SetParameter(999, "intensity", 1), "no playing instance with key 999"},
        {rt().SetVolume(999, 1), "no playing instance with key 999"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.status) << c.reason;
        EXPECT_NE(c.status.error().find(c.reason), std::string::npos) << c.status.error();
    }
}

TEST_F(FmodStandInTest, WithoutAnOutputInstancesStillEndWhenTheirSoundWould) {
    auto key = rt().PlayOneShot("event:/ui/click", {});
    ASSERT_TRUE(key);
    At(0.099);
    EXPECT_TRUE(rt().IsPlaying(*key));
    At(0.101);
    EXPECT_FALSE(rt().IsPlaying(*key));
}

TEST_F(FmodStandInTest, UnloadingABankStopsNewPlaysButNotSoundingOnes) {
    Record();
    auto key = rt().PlayOneShot("event:/amb/wind", {});
    ASSERT_TRUE(key);
    EXPECT_TRUE(rt().UnloadBank("ui"));
    EXPECT_FALSE(rt().UnloadBank("ui"));
    At(0.05);
    EXPECT_TRUE(rt().IsPlaying(*key));
    EXPECT_NEAR(Left(100), 0.25f, 1e-4);
    auto again = rt().PlayOneShot("event:/amb/wind", {});
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "no loaded bank has the event \"event:/amb/wind\"");
}

TEST_F(FmodStandInTest, BankFilesThatCannotBeReadAreRefused) {
    // Five bytes are enough to open the file but not to fill its header, so this load fails later
    // than the one of the missing file.
    WriteBank("broken.bank", {'V', 'B', 'N', 'K', 1});
    auto missing = rt().LoadBank((dir_ / "none.bank").string(), "x", false);
    auto broken = rt().LoadBank((dir_ / "broken.bank").string(), "y", false);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("cannot open bank file"), std::string::npos);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("cut short in the header"), std::string::npos) << broken.error();
    EXPECT_EQ(rt().BankNames(), std::vector<std::string>{"ui"});
}

}  // namespace
}  // namespace vorn::hosts
