#pragma once
// Read access to a zip archive (the package, laid out like an APK). The entry table is read once at open;
// reads may come from any thread, they are serialised on the archive because libzip handles are not
// thread-safe.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"

struct zip;

namespace engine {

class ZipArchive {
public:
    // Entries larger than this are refused by Read unless the caller passes its own limit.
    static constexpr std::uint64_t kDefaultMaxEntrySize = 512ull << 20;

    // Opens an existing archive read-only (never a null archive on success).
    static Result<std::shared_ptr<ZipArchive>> Open(const std::string& path);
    // Opens an archive held in memory (the bytes are copied).
    static Result<std::shared_ptr<ZipArchive>> OpenMemory(std::vector<std::uint8_t> bytes);

    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::string& path() const { return path_; }
    // Entry names in archive order (directories, whose names end in "/", included).
    const std::vector<std::string>& EntryNames() const { return names_; }
    bool Contains(std::string_view name) const;
    // Uncompressed size of an entry.
    std::optional<std::uint64_t> EntrySize(std::string_view name) const;
    // The whole uncompressed entry; fails when it is missing, too large, or damaged (bad CRC).
    Result<std::vector<std::uint8_t>> Read(std::string_view name, std::uint64_t maxSize = kDefaultMaxEntrySize) const;

private:
    struct Entry {
        std::uint64_t index;
        std::uint64_t size;
    };
    ZipArchive() = default;
    Status Index();

    std::string path_;
    zip* archive_ = nullptr;
    std::vector<std::uint8_t> memory_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, Entry> entries_;
    mutable std::mutex mutex_;
};

}  // namespace engine
