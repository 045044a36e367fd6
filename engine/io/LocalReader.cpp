/*
 * Serves a local address by pushing its bytes into the caller's callback and turning the way the
 * read ended into a status and a message. A plain file is streamed through a fixed buffer, while
 * an archive entry is read whole and handed over as a single piece. Opened archives go through a
 * one-entry cache in function statics that no lock guards, so archive reads must not run on two
 * threads at once.
 */
#include "engine/io/LocalReader.h"

#include "engine/io/ZipArchive.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

LocalReadOutcome ReadFile(const std::string& path, const LocalChunk& chunk) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return {LocalReadStatus::NotFound, "File not found: " + path};
    if (std::filesystem::is_directory(status)) return {LocalReadStatus::NotFound, "Not a file: " + path};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return {LocalReadStatus::Failed, "Cannot open " + path + ": " + std::generic_category().message(errno)};
    const auto total = std::filesystem::file_size(path, ec);
    std::vector<std::uint8_t> buffer(kChunk);
    bool any = false;
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        // The first pass calls back even with 0 bytes, so an empty file still yields one empty
        // piece. Later a read of 0, as after a file of exactly 512 KiB, is not passed on.
        if (n > 0 || !any) {
            any = true;
            if (!chunk(std::span(buffer.data(), n), ec ? 0 : total)) return {LocalReadStatus::Stopped, "read stopped"};
        }
        // A short count means end of file or an error, which ferror tells apart below. A file of
        // 600 KiB arrives as 256, 256 and 88 KiB.
        if (n < buffer.size()) break;
    }
    if (std::ferror(file.get())) return {LocalReadStatus::Failed, "Cannot read " + path};
    return {};
}

// The package archive is read over and over; the last one opened stays open while its file is unchanged.
Result<std::shared_ptr<ZipArchive>> OpenArchive(const std::string& path) {
    static std::string cachedKey;
    static std::shared_ptr<ZipArchive> cached;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail("Archive not found: " + path);
    const auto time = std::filesystem::last_write_time(path, ec);
    // libc++ counts file times in a 128-bit integer, which std::to_string does not take; nanoseconds since
    // 1970 fit 64 bits until 2262.
    const auto ticks = static_cast<long long>(time.time_since_epoch().count());
    // Size and time are part of the key, so an archive replaced under the same path is opened
    // again.
    const std::string key = path + "|" + std::to_string(size) + "|" + std::to_string(ticks);
    if (key == cachedKey && cached) return cached;
    auto archive = ZipArchive::Open(path);
    // A failed open empties both statics, so the next call tries again instead of reusing the
    // earlier archive.
    cachedKey = archive ? key : std::string();
    cached = archive.value_or(nullptr);
    if (!archive) return Fail("Archive not found: " + path + " (" + archive.error() + ")");
    return archive;
}

LocalReadOutcome ReadEntry(const LocalUrl& url, const LocalChunk& chunk) {
    auto opened = OpenArchive(url.path);
    if (!opened) return {LocalReadStatus::NotFound, opened.error()};
    const auto& archive = *opened;
    if (!archive->Contains(url.entry)) return {LocalReadStatus::NotFound, "Entry not found: " + url.entry + " in " + url.path};
    auto bytes = archive->Read(url.entry);
    if (!bytes) return {LocalReadStatus::Failed, "Cannot read " + url.entry + " in " + url.path + ": " + bytes.error()};
    if (!chunk(std::span<const std::uint8_t>(*bytes), bytes->size())) return {LocalReadStatus::Stopped, "read stopped"};
    return {};
}

}  // namespace

LocalReadOutcome ReadLocal(const LocalUrl& url, const LocalChunk& chunk) {
    if (url.kind == LocalUrl::Kind::Jar) return ReadEntry(url, chunk);
    return ReadFile(url.path, chunk);
}

}  // namespace engine
