// A streamed body held in memory up to its limit: no file until Commit, a file as soon as it grows past
// the limit (the held bytes first), the CRC of every byte either way, and nothing left by Abandon.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "engine/io/StreamedFileDownload.h"

namespace {

namespace fs = std::filesystem;

using vorn::test::ReadFileText;

// A view and not a copy, so the text behind it must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(StreamedFileBody, ABodyWithinItsMemoryLimitTouchesNoFileUntilCommitAndABiggerOneSpillsAsItArrives) {
    struct Case {
        const char* name;
        std::size_t keepInMemory;
        std::vector<std::string> chunks;
        bool fileBeforeCommit;
    };
    // The limit itself still counts as within: 3 + 5 = 8 bytes stay in memory under a limit of 8.
    // Under 4 the first 3 bytes are held and the next piece makes 8, so the file appears. A limit
    // of 0 holds nothing, and the empty body gets its file only from Commit.
    const Case cases[] = {
        {"within the limit", 8, {"abc", "defgh"}, false},
        {"past the limit on the second piece", 4, {"abc", "defgh"}, true},
        {"no limit", 0, {"abc", "defgh"}, true},
        {"empty body", 8, {}, false},
    };
    const fs::path dir = fs::temp_directory_path() / ("vorn-streamed-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / "file.bin";
        // The cases share one target, so the previous result has to go or it could pass for this
        // one.
        fs::remove(target);
        // The body does not know its path; it calls this opener when it needs a file, which for a
        // held body is at Commit.
        engine::StreamedFileBody body(
            [&](engine::AtomicFileWriter& writer, std::string* error) {
                const engine::Status opened = writer.Open(target.string(), engine::StreamedFileBody::kPartSuffix);
                if (!opened && error) *error = opened.error();
                return opened.ok();
            },
            c.keepInMemory);
        std::string all;
        for (const std::string& chunk : c.chunks) {
            ASSERT_TRUE(body.Receive(Bytes(chunk)));
            all += chunk;
        }
        const fs::path part = target.string() + std::string(engine::StreamedFileBody::kPartSuffix);
        // Data that has spilled is found under the part name, and the target name appears with
        // Commit.
        EXPECT_EQ(fs::exists(part), c.fileBeforeCommit);
        // The running checksum over the pieces must equal one taken over the joined text, whether
        // or not the body spilled.
        EXPECT_EQ(body.crc(), crc32(0, reinterpret_cast<const Bytef*>(all.data()), static_cast<uInt>(all.size())));
        ASSERT_TRUE(body.Commit(false)) << body.writeError();
        EXPECT_EQ(ReadFileText(target), all);
        EXPECT_FALSE(fs::exists(part));
    }
    // Dropped, held or spilled: nothing stays behind.
    for (const std::size_t limit : {std::size_t{64}, std::size_t{2}}) {
        engine::StreamedFileBody body(
            [&](engine::AtomicFileWriter& writer, std::string*) {
                return writer.Open((dir / "dropped.bin").string(), engine::StreamedFileBody::kPartSuffix).ok();
            },
            limit);
        // Six bytes are held under the limit of 64 and spilled under the limit of 2, so Abandon is
        // tried in both states.
        ASSERT_TRUE(body.Receive(Bytes("abcdef")));
        body.Abandon();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // file.bin only
    fs::remove_all(dir);
}

}  // namespace
