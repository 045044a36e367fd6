#pragma once
// Writes a new zip archive (vorn-pack builds the package with it). Entries are stored in the order they
// are added, all with one fixed timestamp, so the same input gives the same archive bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

struct zip;
struct zip_source;

namespace engine {

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates (or truncates) the archive file.
    Status Create(const std::string& path);
    // Adds one file entry; `compress` false stores it as is (for data that is already compressed).
    Status Add(std::string_view name, std::span<const std::uint8_t> bytes, bool compress = true);
    // Adds one file entry read from `path` when the archive is written, so its bytes are never held here.
    // The file must stay unchanged until Close. The entry records the file's mode, so the same bytes need
    // the same mode (rw-rw-rw- is what entries from memory get).
    Status AddFile(std::string_view name, const std::string& path, bool compress = true);
    // Writes the archive out; nothing is on disk before this succeeds.
    Status Close();

private:
    Status AddSource(std::string_view name, zip_source* src, bool compress);

    zip* archive_ = nullptr;
    // libzip reads the added data only at Close, so the buffers live until then.
    std::vector<std::vector<std::uint8_t>> pending_;
};

}  // namespace engine
