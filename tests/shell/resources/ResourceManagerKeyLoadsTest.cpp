// Key files, package texts and the older web loader: results, and what a failure reports.
#include <gtest/gtest.h>

#include <fstream>

#include "ResourceFixture.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Settings.h"
#include "engine/log/Debug.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/RecordType.h"
#include "shell/telemetry/RecordMsg.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

class KeyLoads : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        engine::Debug::SetConsoleQuiet(true);
        subscription_ = engine::Debug::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
            // Other log types are dropped, so a test can compare the exact number of errors.
            if (type == engine::LogType::Error) errors_.push_back(text);
        });
    }
    void TearDown() override {
        // The callback writes to errors_ through this, so the subscription ends before anything
        // else is taken down.
        subscription_ = {};
        // The base TearDown turns the console on again only when a server was started, which these
        // tests never do.
        engine::Debug::SetConsoleQuiet(false);
        // The package text test changes content.package_xor_key in the shared settings, which
        // would otherwise carry over into later tests.
        engine::Settings::ResetToDefaults();
        ResourceFixture::TearDown();
    }
    std::string FileUrl(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before the caller gets the address.
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return "file://" + (dir_ / name).string();
    }
    std::string MissingUrl(const std::string& name = "missing.txt") const { return "file://" + (dir_ / name).string(); }
    // Keeps the order of the records, so one comparison checks their kinds, their number and their
    // sequence.
    std::vector<int> RecordTypes() const {
        std::vector<int> types;
        for (const auto& r : RecordMsg::msgCacheList) types.push_back(r.msgType);
        return types;
    }

    engine::LogSubscription subscription_;
    std::vector<std::string> errors_;
};

// The order is tested by noting how many errors had been logged when the callback ran: it must be
// 0, with the log line following later.
TEST_F(KeyLoads, AFailedKeyFileCallsBackWithNothingFirstAndReportsByHostAndKind) {
    struct Case {
        int loadType;
        bool isBakHost;
        int record;
        const char* firstLine;
    };
    // Load type 2 is recorded as a server list and types 1 and 0 as a key file; the host flag
    // selects the main or backup variant of the record and of the message.
    const Case cases[] = {
        {2, false, RecordType::MainHostServerList, "MainHost Download Error:"},
        {2, true, RecordType::BakHostServerList, "BakHost Download Error:"},
        {1, false, RecordType::MainHostKeyFile, "MainHost Download Error:"},
        {0, true, RecordType::BakHostKeyFile, "BakHost Download Error:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        RecordMsg::msgCacheList.clear();
        errors_.clear();
        bool called = false;
        // A start value other than 0, so the check below cannot pass unless the callback has set
        // it.
        std::size_t errorsAtCallback = 99;
        // One address per case: the game queue reports a text only once.
        const std::string missing = MissingUrl(std::to_string(c.record) + ".txt");
        rm_->LoadKeyFile(missing, c.loadType, c.isBakHost, [&](std::optional<std::string> text, const std::string& url) {
            EXPECT_FALSE(text.has_value());
            EXPECT_EQ(url, missing);
            errorsAtCallback = errors_.size();
            called = true;
        });
        // Waiting for the callback alone would be too early, since the error line comes after it.
        ASSERT_TRUE(RunUntil([&] { return called && !errors_.empty(); }));
        EXPECT_EQ(errorsAtCallback, 0u);
        EXPECT_EQ(RecordTypes(), std::vector<int>{c.record});
        // rfind with position 0 matches only at the start, so this is a prefix test; the rest of
        // the message is left open.
        EXPECT_EQ(errors_.front().rfind(c.firstLine, 0), 0u) << errors_.front();
    }
}

TEST_F(KeyLoads, AKeyFileArrivesAsText) {
    std::optional<std::string> got;
    rm_->LoadKeyFile(FileUrl("key.txt", {'k', '=', '1'}), 2, false, [&](std::optional<std::string> t, const std::string&) { got = t; });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, "k=1");
    EXPECT_TRUE(RecordMsg::msgCacheList.empty());
}

// Key 0 stands for a plain file that must arrive unchanged; with 0x5a the file is stored scrambled
// and the same key is put into the settings. The non-ASCII character checks that multi-byte text
// survives.
TEST_F(KeyLoads, APackageTextIsUnscrambledWhenTheXorKeyIsSetAndAFailureIsNothingWithoutALogLine) {
    const std::string plain = "first=一\nsecond=2";
    std::vector<std::uint8_t> scrambled(plain.begin(), plain.end());
    FirstUtil::SimpleXor(scrambled, 0x5a);
    struct Case {
        int key;
        std::vector<std::uint8_t> stored;
    };
    for (const Case& c : {Case{0, std::vector<std::uint8_t>(plain.begin(), plain.end())}, Case{0x5a, scrambled}}) {
        SCOPED_TRACE(c.key);
        engine::Settings::Current().Set("content.package_xor_key", static_cast<std::int64_t>(c.key));
        // The outer optional tells whether the callback ran, the inner one whether it brought a
        // text. A single optional could not tell a failure from a callback that is still due.
        std::optional<std::optional<std::string>> got;
        rm_->GetStreamTxt(FileUrl("text.txt", c.stored), [&](std::optional<std::string> t, const std::string&) { got = t; });
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
        EXPECT_EQ(*got, plain);
    }
    std::optional<std::optional<std::string>> missing;
    rm_->GetStreamTxt(MissingUrl(), [&](std::optional<std::string> t, const std::string&) { missing = t; });
    ASSERT_TRUE(RunUntil([&] { return missing.has_value(); }));
    // The callback did run, as the wait above shows, but it carried no text.
    EXPECT_FALSE(missing->has_value());
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(RecordMsg::msgCacheList.empty());
}

TEST_F(KeyLoads, TheOlderLoaderHandsOverTextAndReportsAFailureAfterLoggingIt) {
    LoadedObject got;
    bool called = false;
    rm_->LoadHttpAssetByWWW(FileUrl("a.txt", {'h', 'i'}), 1, [&](LoadedObject o, const std::string&) { got = o; called = true; });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(TextOf(got), "hi");

    called = false;
    // Starts as a real object, so the null found afterwards must have come from the callback.
    got = std::make_shared<engine::TextAsset>("sentinel", std::string_view("x"));
    rm_->LoadHttpAssetByWWW(MissingUrl(), 1, [&](LoadedObject o, const std::string&) { got = o; called = true; });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(got, nullptr);
    ASSERT_EQ(errors_.size(), 1u);
    // Only the start is compared, up to the error text itself.
    EXPECT_EQ(errors_[0].rfind("Error Path:" + MissingUrl() + "||Error Msg:", 0), 0u) << errors_[0];
    EXPECT_EQ(RecordTypes(), std::vector<int>{RecordType::DownNetResFail});
}

TEST_F(KeyLoads, AFailedWebLoadCallsBackWithNothingAndOnlyTheLoggingVariantLogsAndReportsIt) {
    struct Case {
        bool quiet;
        std::size_t errors;
        std::vector<int> records;
    };
    // The logging variant must leave one error line and one DownNetResFail record, the quiet one
    // neither. Both must call back with null.
    for (const Case& c : {Case{false, 1, {RecordType::DownNetResFail}}, Case{true, 0, {}}}) {
        SCOPED_TRACE(c.quiet ? "LoadHttpAssetNotLog" : "LoadHttpAsset");
        RecordMsg::msgCacheList.clear();
        errors_.clear();
        const std::string missing = MissingUrl(c.quiet ? "quiet.txt" : "logged.txt");
        int calls = 0;
        LoadedObject got = std::make_shared<engine::TextAsset>("sentinel", std::string_view("x"));
        auto callback = [&](LoadedObject o, const std::string& url) {
            got = o;
            EXPECT_EQ(url, missing);
            ++calls;
        };
        if (c.quiet) rm_->LoadHttpAssetNotLog(missing, 1, callback);
        else rm_->LoadHttpAsset(missing, 1, callback);
        ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
        // Three more frames give a second callback or a late error line the chance to show up
        // before the counts are checked.
        player_->RunFrames(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(errors_.size(), c.errors);
        EXPECT_EQ(RecordTypes(), c.records);
    }
}

}  // namespace
}  // namespace vorn::test
