/*
 * Checks that a FlushBatch flushes and closes the files handed to it, whether they come as open
 * descriptors or by name, and that Wait reports a failure a single time. The fixture gives each
 * test a folder of its own, and descriptor leaks are found by counting the process's open
 * descriptors before and after.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/io/FlushBatch.h"
#include "support/ResultAssert.h"

namespace {

namespace fs = std::filesystem;

// Listing the folder opens a descriptor that is counted too. It adds the same one to each call, so
// two results can still be compared.
std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// A file written through an open descriptor, left open for the batch.
int WriteOpen(const fs::path& path, std::size_t bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string body(bytes, 'x');
    if (fd >= 0 && ::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size())) ADD_FAILURE();
    // The descriptor is not closed here: the batch takes it over through Add, and the test's
    // descriptor count relies on that.
    return fd;
}

class FlushBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn-flush-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FlushBatchTest, SmallAndLargeFilesAndFoldersAreFlushedAndClosed) {
    // More large files than descriptors the batch keeps open, so some wait by name.
    const std::size_t before = OpenDescriptors();
    engine::FlushBatch batch;
    const std::size_t large = engine::FlushBatch::kMaxOpen + 8;
    for (std::size_t i = 0; i < large; ++i) {
        const fs::path path = dir_ / ("large" + std::to_string(i));
        // The size is exactly kSmallFileBytes, the lowest that this test counts as large.
        batch.Add(WriteOpen(path, engine::FlushBatch::kSmallFileBytes), path.string(), engine::FlushBatch::kSmallFileBytes);
    }
    for (int i = 0; i < 20; ++i) {
        const fs::path path = dir_ / ("small" + std::to_string(i));
        batch.Add(WriteOpen(path, 10), path.string(), 10);
    }
    std::ofstream(dir_ / "by-name") << "text";
    batch.Add((dir_ / "by-name").string());
    // A folder is added by name just like a file.
    batch.Add(dir_.string());
    ASSERT_OK(batch.Wait());
    // Equal counts mean that the batch closed each descriptor it was given, including those of the
    // files beyond kMaxOpen.
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(fs::file_size(dir_ / "large0"), engine::FlushBatch::kSmallFileBytes);
    EXPECT_EQ(fs::file_size(dir_ / "small19"), 10u);
    // An empty batch and a second wait have nothing to report.
    ASSERT_OK(batch.Wait());
    ASSERT_OK(engine::FlushBatch().Wait());
}

TEST_F(FlushBatchTest, AFileThatCannotBeFlushedIsNamedOnceAndTheBatchGoesOn) {
    engine::FlushBatch batch;
    const std::string missing = (dir_ / "missing").string();
    batch.Add(missing);
    const fs::path kept = dir_ / "kept";
    // Added after the missing file, so the batch has work left behind the entry that fails.
    batch.Add(WriteOpen(kept, 10), kept.string(), 10);
    const engine::Status first = batch.Wait();
    ASSERT_FALSE(first.ok());
    EXPECT_NE(first.error().find("Cannot flush " + missing), std::string::npos) << first.error();
    // The first Wait has already handed over the error, so it must not come back here.
    ASSERT_OK(batch.Wait());
    // The batch can be filled again after a failed Wait.
    batch.Add(kept.string());
    ASSERT_OK(batch.Wait());
}

}  // namespace
