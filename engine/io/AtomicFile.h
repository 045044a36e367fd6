#pragma once
// Replaces a file so that a crash at any moment leaves either the old file or the new one, never a
// truncated mix: the bytes go to a temporary file beside the target, are flushed to the disk, and the
// temporary file is renamed over the target. Parent folders are created.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class FlushBatch;

// A failure's message starts with "Disk full" when the device has no space left.
Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
Status WriteFileAtomically(const std::string& path, std::string_view text);

// The same replacement for a body that arrives in pieces (a download, a copy), so it never has to be in
// memory whole. The temporary file is `path` + `tempSuffix` (a fixed suffix lets the next attempt reuse
// the name, so a crash leaves no stray files behind). Destroying an uncommitted writer removes the
// temporary file and leaves the target as it was. An empty suffix writes the target in place (for a file
// whose content is checked before use, such as a copy verified by its CRC): Commit then renames nothing,
// and an uncommitted writer removes the target.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    Status Open(const std::string& path, std::string_view tempSuffix);
    Status Write(std::span<const std::uint8_t> bytes);
    // Closes the temporary file, flushing it to the disk first when `flush`.
    Status Close(bool flush);
    // Close(flush) when still open, then renames the temporary file over the target.
    Status Commit(bool flush);
    // Commit for a file written in place, its flush left to `batch` (which takes the open file and closes
    // it); a file with a temporary name is flushed before its rename, as Commit(true).
    Status Commit(FlushBatch& batch);
    // Drops the temporary file.
    void Abandon();

    const std::string& path() const { return path_; }
    const std::string& tempPath() const { return temp_; }
    std::uint64_t bytesWritten() const { return written_; }

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool pending_ = false;  // a temporary file exists that is not yet renamed
    std::uint64_t written_ = 0;
};

// Renames `temp` over `target` (atomic on one file system) and flushes the folder entry when `flush`.
Status ReplaceFile(const std::string& temp, const std::string& target, bool flush);
// Flushes everything written to the file system that holds `path` (one call for a batch of files).
Status SyncFileSystem(const std::string& path);

}  // namespace engine
