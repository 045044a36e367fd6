// A run on the frame clock, as vorn-shell --audio-out drives it: the WAV holds the event at the sample of
// the frame that played it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "hosts/fmod/FmodStandIn.h"
#include "shell/platform/FmodUtil.h"

namespace vorn::hosts {
namespace {

namespace fs = std::filesystem;

// Plays the click on one frame, as a script's button handler would.
class ClickOnFrame : public engine::Behaviour {
public:
    long long frame = 0;
    void Update() override {
        if (engine::Time::frameCount() == frame) FmodUtil::PlayOneShot("event:/ui/click", {});
    }
};

TEST(FmodWavRunTest, TheEventStartsAtTheSampleOfItsFrame) {
    FmodStandIn& audio = FmodStandIn::Get();
    const fs::path dir = fs::temp_directory_path() / ("vorn-wavrun-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    audio::AudioBank bank;
    bank.events.push_back({"event:/ui/click", 16000, 1, std::vector<std::int16_t>(1600, 12000), {}});
    const auto bytes = audio::EncodeBank(bank);
    std::ofstream(dir / "ui.bank", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(audio.LoadBank((dir / "ui.bank").string(), "ui", false));

    engine::Player player(engine::PlayerOptions{60, true});
    auto wav = OpenWavOutput((dir / "run.wav").string());
    ASSERT_TRUE(wav) << wav.error();
    audio.SetOutput(std::move(wav).value());
    player.AddFramePoller([&audio] { audio.Advance(); });
    const long long startFrame = engine::Time::frameCount();
    engine::GameObject::Create("button")->AddComponent<ClickOnFrame>()->frame = startFrame + 45;
    player.RunFrames(90);
    ASSERT_TRUE(audio.Finish());

    SF_INFO info{};
    SNDFILE* f = sf_open((dir / "run.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    std::size_t first = frames.size();
    for (std::size_t i = 0; i < frames.size() / 2; ++i) {
        if (std::fabs(frames[i * 2]) > 0.1f) {
            first = i;
            break;
        }
    }
    // Frame 45 after the output started is 45/60 s in: 36000 samples at 48 kHz.
    EXPECT_EQ(first, 36000u);
    EXPECT_NEAR(frames[(first + 100) * 2], 12000.0f / 32768.0f, 1e-3);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vorn::hosts
