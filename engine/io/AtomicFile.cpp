/*
 * Writes a file under a temporary name and renames it over the target, reporting failures as a
 * Status. A writer goes through Open, any number of Write calls and a Commit, which closes the
 * file itself if Close wasn't called. fd_ tells whether the file is open and pending_ whether it
 * is uncommitted; Abandon and the destructor remove a file that is still pending.
 */
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "engine/io/FlushBatch.h"

#include "engine/compat/SyncFs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A used-up quota (EDQUOT) is reported as a full disk too.
std::string Describe(int err, const std::string& what, const std::string& path) {
    // The wording the callers look for when the device is full.
    if (err == ENOSPC || err == EDQUOT) return "Disk full. " + what + " " + path;
    return what + " " + path + ": " + std::strerror(err);
}

// A rename lasts through a power cut only once the folder itself is flushed. Failures are ignored,
// as the file has been replaced by then.
void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

Status AtomicFileWriter::Open(const std::string& path, std::string_view tempSuffix) {
    // Reusing a writer drops whatever it had left uncommitted.
    Abandon();
    path_ = path;
    written_ = 0;
    temp_ = path + std::string(tempSuffix);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The folders are made only when missing: a batch of files in one folder costs one open each.
    if (fd_ < 0 && errno == ENOENT && fs::path(path).has_parent_path()) {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (ec) return Fail(Describe(ec.value(), "Cannot create the folder of", path));
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd_ < 0) return Fail(Describe(errno, "Cannot create", temp_));
    pending_ = true;
    return {};
}

Status AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return Fail("Cannot write " + path_ + ": not open");
    std::size_t done = 0;
    // write may take only part: of 10000 bytes it may accept 4096, and the next round offers the
    // other 5904. An interrupted call is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because the close and remove in Abandon can overwrite errno.
            const int err = errno;
            Abandon();
            return Fail(Describe(err, "Cannot write", path_));
        }
        done += static_cast<std::size_t>(n);
    }
    written_ += done;
    return {};
}

Status AtomicFileWriter::Close(bool flush) {
    // Closed already with the temporary file kept: nothing left to do.
    if (fd_ < 0) return pending_ ? Status() : Fail("Cannot close " + path_ + ": not open");
    const bool synced = !flush || ::fsync(fd_) == 0;
    const int syncErr = errno;
    // Closed even when the flush failed, so the descriptor doesn't leak; fd_ is then reset so that
    // Abandon won't close it again.
    const bool closed = ::close(fd_) == 0;
    const int closeErr = errno;
    fd_ = -1;
    if (!synced || !closed) {
        Abandon();
        return Fail(Describe(!synced ? syncErr : closeErr, "Cannot flush", path_));
    }
    return {};
}

Status AtomicFileWriter::Commit(bool flush) {
    if (!pending_) return Fail("Cannot replace " + path_ + ": nothing written");
    if (fd_ >= 0) {
        if (Status closed = Close(flush); !closed) return closed;
    }
    // From here on Abandon leaves the temporary file alone, so a failed rename has to remove it
    // below.
    pending_ = false;
    if (temp_ == path_) return {};  // written in place
    Status replaced = ReplaceFile(temp_, path_, flush);
    if (!replaced) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
    return replaced;
}

Status AtomicFileWriter::Commit(FlushBatch& batch) {
    // The bytes must be on the disk before a rename exposes them, so only a file written in place
    // can leave its flush for later.
    if (temp_ != path_) return Commit(true);
    if (!pending_) return Fail("Cannot replace " + path_ + ": nothing written");
    pending_ = false;
    // The exchange leaves fd_ at -1, so the destructor doesn't close a descriptor the batch now
    // owns.
    if (fd_ >= 0) batch.Add(std::exchange(fd_, -1), path_, written_);
    else batch.Add(path_);
    return {};
}

// Does nothing after a Commit or a second call, as both fields are already reset.
void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pending_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
    pending_ = false;
}

Status ReplaceFile(const std::string& temp, const std::string& target, bool flush) {
    if (::rename(temp.c_str(), target.c_str()) != 0) return Fail(Describe(errno, "Cannot replace", target));
    if (flush) {
        const fs::path parent = fs::path(target).parent_path();
        // A bare name such as "save.dat" has an empty parent, meaning the current folder.
        SyncDirectory(parent.empty() ? fs::path(".") : parent);
    }
    return {};
}

Status SyncFileSystem(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(Describe(errno, "Cannot open", path));
    const bool ok = compat::SyncFileSystemOf(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) return Fail(Describe(err, "Cannot flush", path));
    return {};
}

Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    // The random suffix, ".tmp0" to ".tmp999999", makes it unlikely that two writers of one path
    // share a temporary file. Each thread has its own generator, so no lock is needed.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    AtomicFileWriter writer;
    if (Status opened = writer.Open(path, ".tmp" + std::to_string(rng() % 1000000)); !opened) return opened;
    // On this early return the writer's destructor cleans up.
    if (Status written = writer.Write(bytes); !written) return written;
    return writer.Commit(true);
}

Status WriteFileAtomically(const std::string& path, std::string_view text) {
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace engine
