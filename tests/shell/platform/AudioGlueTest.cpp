// FmodUtil forwarding to the installed audio runtime, and CheckFrame's two frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/bridge/AudioRuntime.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "hosts/fmod/FmodStandIn.h"
#include "shell/common/FirstUtil.h"
#include "shell/platform/CheckFrame.h"
#include "shell/platform/FmodUtil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

class FmodUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        hosts::FmodStandIn::Get().Reset();
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("vorn-fmodutil-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "out/sound");
        engine::Application::facts().persistentDataPath = dir_.string();
        audio::AudioBank bank;
        bank.events.push_back({"event:/ui/click", 8000, 1, std::vector<std::int16_t>(80, 1000), {{"intensity", 0}}});
        const auto bytes = audio::EncodeBank(bank);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bank is complete before a test loads it.
        std::ofstream(dir_ / "out/sound/ui.bank", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        sub_ = engine::Debug::Subscribe([this](const std::string& c, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors_.push_back(c);
        });
    }
    void TearDown() override {
        sub_.Reset();
        engine::AudioRuntime::Install(&hosts::FmodStandIn::Get());
        hosts::FmodStandIn::Get().Reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    engine::LogSubscription sub_;
    std::vector<std::string> errors_;
};

TEST_F(FmodUtilTest, ABankBelowTheOutDirectoryPlaysWithItsParameterSet) {
    FmodUtil::LoadBank("sound/ui.bank", "ui", false);
    // No parameter name is passed, yet 0.9 arrives in "intensity", the only parameter the event
    // has.
    const int key = FmodUtil::PlayOneShotPara("event:/ui/click", 0.5f, 0.9f, {1, 2, 3});
    EXPECT_GT(key, 0);
    const float* intensity = hosts::FmodStandIn::Get().ParameterValue(key, "intensity");
    // ParameterValue returns a pointer, so the test must stop here on null before the next line
    // reads through it.
    ASSERT_NE(intensity, nullptr);
    EXPECT_FLOAT_EQ(*intensity, 0.9f);
    FmodUtil::SetParameterValue(key, "intensity", 0.1f);
    EXPECT_FLOAT_EQ(*hosts::FmodStandIn::Get().ParameterValue(key, "intensity"), 0.1f);
    FmodUtil::StopEvent(key, false);
    EXPECT_FALSE(hosts::FmodStandIn::Get().IsPlaying(key));
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(FmodUtilTest, FailuresAreLoggedAsErrorsAndNothingPlays) {
    FmodUtil::LoadBank("sound/none.bank", "none", false);
    FmodUtil::LoadBank("sound/ui.bank", "ui", false);
    EXPECT_EQ(FmodUtil::PlayOneShot("event:/missing", {}), 0);
    // This key has to be a live instance, so that the next two calls fail on the parameter and
    // their messages can name the event.
    const int key = FmodUtil::PlayOneShot("event:/ui/click", {});
    FmodUtil::SetParameterValue(key, "pitch", 1);
    FmodUtil::SetParameterValueByIndex(key, 3, 1);
    FmodUtil::SetVolume(12345, 1);
    // Comes last, because without a runtime the earlier calls could not reach their own errors.
    engine::AudioRuntime::Install(nullptr);
    EXPECT_EQ(FmodUtil::PlayOneShot("event:/ui/click", {}), 0);
    // The whole list is compared, so a missing, additional or reordered error fails the test. The
    // successful load and play add no line.
    const std::vector<std::string> expected = {
        "FmodUtil.LoadBank: cannot open bank file " + (fs::path(FirstUtil::OutDir()) / "sound/none.bank").string(),
        "FmodUtil.PlayOneShot: no loaded bank has the event \"event:/missing\"",
        "FmodUtil.SetParameterValue: event \"event:/ui/click\" has no parameter \"pitch\"",
        "FmodUtil.SetParameterValueByIndex: event \"event:/ui/click\" has no parameter 3",
        "FmodUtil.SetVolume: no playing instance with key 12345",
        "FmodUtil.PlayOneShot: no audio runtime",
    };
    EXPECT_EQ(errors_, expected);
}

TEST(CheckFrameTest, CountsItsFramesAndRemovesItselfOnTheSecond) {
    engine::Player player(engine::PlayerOptions{60, true});
    engine::GameObject* go = engine::GameObject::Create("marker");
    auto* check = go->AddComponent<CheckFrame>();
    player.RunFrames(1);
    // Looked up through the object each time, since the component removes itself in the second
    // frame and check must not be used after that.
    ASSERT_EQ(go->GetComponent<CheckFrame>(), check);
    EXPECT_EQ(check->frameCnt, 1);
    player.RunFrames(1);
    EXPECT_EQ(go->GetComponent<CheckFrame>(), nullptr);
}

}  // namespace
}  // namespace vorn
