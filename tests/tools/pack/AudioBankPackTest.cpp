// vorn-pack's audio banks: a folder of sound files to one bank file on the CDN.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>

#include "hosts/fmod/bank/AudioBank.h"
#include "tools/pack/PackSourceFixture.h"

namespace fs = std::filesystem;

namespace {

// Adds real sound files to the source tree that the base fixture writes and packs.
class AudioBankPackTest : public vorn::pack::test::PackSourceFixture {
protected:
    AudioBankPackTest() : PackSourceFixture("packaudio") {}
    // Writes a mono file under the source folder; the format picks both container and sample
    // encoding. With one channel a frame is one sample, so the vector's size is also the frame
    // count.
    void WriteSound(const std::string& name, int format, int rate, const std::vector<short>& samples) {
        const fs::path path = dir_ / "src" / name;
        fs::create_directories(path.parent_path());
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        // The samples are complete on disk only after sf_close, so the file must be closed before
        // Build reads it.
        sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(f);
    }
};

TEST_F(AudioBankPackTest, EverySoundOfTheFolderBecomesAnEventOfTheListedBank) {
    Write("pack.toml",
          "[[cdn.version]]\nname = \"1.0.000\"\n"
          "[[audio_bank]]\nname = \"sound/ui.bank\"\nfolder = \"sounds\"\nparameters = [\"intensity\"]\nbase = true\n");
    WriteSound("sounds/click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, {1, 2, 3});
    WriteSound("sounds/menu/open.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, {-5, 5});
    std::string output;
    ASSERT_EQ(Build(&output), 0) << output;

    const std::string bytes = Read("out/cdn/1.0.000/sound/ui.bank");
    auto bank = vorn::audio::DecodeBank(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(bank) << bank.error();
    ASSERT_EQ(bank->events.size(), 2u);
    // An event is named by its path below the bank's folder without the extension, so
    // sounds/menu/open.flac becomes event:/menu/open.
    const auto* click = bank->Find("event:/click");
    const auto* open = bank->Find("event:/menu/open");
    ASSERT_TRUE(click && open);
    // The 16-bit samples come back unscaled, and the rate below is the file's own, so nothing was
    // resampled.
    EXPECT_EQ(click->samples, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(open->sampleRate, 22050u);
    ASSERT_EQ(open->parameters.size(), 1u);
    EXPECT_EQ(open->parameters[0].name, "intensity");
    // The bank is listed here because of base = true; the tab makes sure the whole name matched.
    EXPECT_NE(Read("out/cdn/1.0.000/basefilelist_little.txt").find("sound/ui.bank\t"), std::string::npos);
}

TEST_F(AudioBankPackTest, BrokenBanksFailThePackWithTheirReason) {
    struct Case {
        const char* what;
        const char* description;
        const char* expected;
    };
    const Case cases[] = {
        {"not a sound", "[[audio_bank]]\nname = \"b.bank\"\nfolder = \"junk\"\n", "b.bank: junk/notes.wav: "},
        {"no folder", "[[audio_bank]]\nname = \"b.bank\"\n", "needs a name and a folder"},
        {"empty folder", "[[audio_bank]]\nname = \"b.bank\"\nfolder = \"nothing\"\n", "nothing"},
        {"unsafe name", "[[audio_bank]]\nname = \"../b.bank\"\nfolder = \"junk\"\n", "unsafe path"},
        {"unknown key", "[[audio_bank]]\nname = \"b.bank\"\nfolder = \"junk\"\nvolume = 1\n", "volume"},
    };
    // Written once for all cases, so a case that names this folder has a file in it and fails for
    // its own reason.
    Write("junk/notes.wav", "these are words");
    for (const auto& c : cases) {
        // Each case replaces the whole description, and the version table in front is valid, so
        // the audio bank entry is the only thing wrong.
        Write("pack.toml", std::string("[[cdn.version]]\nname = \"1.0.000\"\n") + c.description);
        std::string output;
        EXPECT_EQ(Build(&output), vorn::pack::kExitContent) << c.what;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ":\n" << output;
    }
}

}  // namespace
