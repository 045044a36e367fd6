// The scripts' key files, package texts and older web loads (LuaCallCSharpUtil.GetStreamTxt, LoadKeyFile,
// LoadHttpAssetByWWW): one table of cases, each a chunk that starts a load whose callback records what it
// was handed, then a chunk that asserts the script got one answer, the right one, also when the load failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/ImageCodec.h"
#include "engine/core/Settings.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/RecordType.h"
#include "shell/telemetry/RecordMsg.h"
#include "tests/shell/host/LuaChunkFixture.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

// Starts each kind of script load on file addresses in a temporary folder and checks what the Lua
// callback received and which failure was recorded. SetUp writes the files and publishes the
// folder to Lua as DIR. Each row then sets the key, empties the record list, installs a counting
// callback and starts one load. Frames run until the count rises and a little beyond, to catch a
// second answer, before the row's own check and the record list are looked at.
constexpr char kPlain[] = "first=一\nsecond=2";
// SetUp scrambles a file with this key and one row puts the same key in the settings to read it
// back; the two must agree. Rows with key 0 read their files as they stand.
constexpr int kXorKey = 0x5a;

class HotUpdateBindingTest : public LuaChunkFixture {
protected:
    void SetUp() override {
        LuaChunkFixture::SetUp();
        dir_ = fs::temp_directory_path() / ("vorn-hotupdate-lua-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string plain = kPlain;
        std::vector<std::uint8_t> scrambled(plain.begin(), plain.end());
        FirstUtil::SimpleXor(scrambled, kXorKey);
        Write("plain.txt", std::vector<std::uint8_t>(plain.begin(), plain.end()));
        Write("scrambled.txt", scrambled);
        Write("key.txt", {'k', '=', '1'});
        Write("a.txt", {'h', 'i'});
        // Two by three pixels of four bytes each, 24 in all. Width and height differ so that
        // swapping them would show in the texture row.
        const std::vector<std::uint8_t> rgba(2 * 3 * 4, 0xff);
        Write("image.png", *engine::ImageCodec::EncodePng(2, 3, rgba));
        env->SetGlobal("DIR", "file://" + dir_.string() + "/");
    }
    void TearDown() override {
        // The rows write the key into settings that outlive the fixture, so it is put back here
        // for later tests.
        engine::Settings::ResetToDefaults();
        LuaChunkFixture::TearDown();
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    int Answers() { return env->GetGlobal<int>("answerCount").value_or(-1); }

    fs::path dir_;
};

TEST_F(HotUpdateBindingTest, EachLoadAnswersTheScriptOnceWithTheResultOrNothing) {
    struct LoadCase {
        const char* name;
        int xorKey;
        const char* start;  // starts one load with `answer` as its callback
        const char* check;  // asserts on answers[1] = {result, address}
        int record;         // the one record a failure queues; 0: none
    };
    // A failed load still calls back, with nil and the address, so a script can tell which one
    // failed. The arguments of LoadKeyFile choose the record: 2 with true gives BakHostServerList,
    // 1 with false gives MainHostKeyFile. A missing package text leaves no record.
    const LoadCase cases[] = {
        {"package text", 0, "LuaCallCSharpUtil.GetStreamTxt(DIR .. 'plain.txt', answer)",
         "assert(answers[1][1] == PLAIN and answers[1][2] == DIR .. 'plain.txt')", 0},
        {"package text unscrambled with the key", kXorKey, "LuaCallCSharpUtil.GetStreamTxt(DIR .. 'scrambled.txt', answer)",
         "assert(answers[1][1] == PLAIN)", 0},
        {"missing package text: nil, not reported", 0, "LuaCallCSharpUtil.GetStreamTxt(DIR .. 'gone.txt', answer)",
         "assert(answers[1][1] == nil and answers[1][2] == DIR .. 'gone.txt')", 0},
        {"key file", 0, "LuaCallCSharpUtil.LoadKeyFile(DIR .. 'key.txt', 2, false, answer)",
         "assert(answers[1][1] == 'k=1' and answers[1][2] == DIR .. 'key.txt')", 0},
        {"missing server list on the backup host", 0, "LuaCallCSharpUtil.LoadKeyFile(DIR .. 'gone-list.txt', 2, true, answer)",
         "assert(answers[1][1] == nil and answers[1][2] == DIR .. 'gone-list.txt')", RecordType::BakHostServerList},
        {"missing key file on the main host", 0, "LuaCallCSharpUtil.LoadKeyFile(DIR .. 'gone-key.txt', 1, false, answer)",
         "assert(answers[1][1] == nil)", RecordType::MainHostKeyFile},
        {"older loader, text", 0, "LuaCallCSharpUtil.LoadHttpAssetByWWW(DIR .. 'a.txt', 1, answer)",
         "assert(answers[1][1].text == 'hi' and answers[1][2] == DIR .. 'a.txt')", 0},
        {"older loader, texture", 0, "LuaCallCSharpUtil.LoadHttpAssetByWWW(DIR .. 'image.png', 3, answer)",
         "assert(answers[1][1].width == 2 and answers[1][1].height == 3)", 0},
        {"older loader, another load type: nothing", 0, "LuaCallCSharpUtil.LoadHttpAssetByWWW(DIR .. 'a.txt', 7, answer)",
         "assert(answers[1][1] == nil and answers[1][2] == DIR .. 'a.txt')", 0},
        {"older loader, missing file", 0, "LuaCallCSharpUtil.LoadHttpAssetByWWW(DIR .. 'gone.png', 3, answer)",
         "assert(answers[1][1] == nil and answers[1][2] == DIR .. 'gone.png')", RecordType::DownNetResFail},
    };
    env->SetGlobal("PLAIN", std::string(kPlain));
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Settings::Current().Set("content.package_xor_key", static_cast<std::int64_t>(c.xorKey));
        RecordMsg::msgCacheList.clear();
        // The counter and callback are set in the same chunk as the load and ahead of it, so an
        // answer given at once is counted too, and none is left over from the previous row.
        ASSERT_EQ(Run(std::string(R"lua(
            answers, answerCount = {}, 0
            answer = function(...) answerCount = answerCount + 1; answers[answerCount] = table.pack(...) end
        )lua") + c.start), "");
        // Without an answer in 600 frames the whole test stops here, not just the row.
        ASSERT_TRUE(player->RunUntil([&] { return Answers() > 0; }, 600));
        player->RunFrames(10);  // a second answer would have come by now
        EXPECT_EQ(Run(std::string("assert(answerCount == 1, answerCount) ") + c.check), "");
        std::vector<int> records;
        for (const auto& r : RecordMsg::msgCacheList) records.push_back(r.msgType);
        // Whole lists are compared, so a second record or one of another type fails as well as a
        // missing one.
        EXPECT_EQ(records, c.record ? std::vector<int>{c.record} : std::vector<int>{});
    }
}

}  // namespace
}  // namespace vorn::test
