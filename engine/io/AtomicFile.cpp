#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Describe(int err, const std::string& what, const std::string& path) {
    // The wording the callers look for when the device is full.
    if (err == ENOSPC || err == EDQUOT) return "Disk full. " + what + " " + path;
    return what + " " + path + ": " + std::strerror(err);
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open(const std::string& path, std::string_view tempSuffix, std::string* error) {
    Abandon();
    path_ = path;
    written_ = 0;
    temp_ = path + std::string(tempSuffix);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The folders are made only when missing: a batch of files in one folder costs one open each.
    if (fd_ < 0 && errno == ENOENT && fs::path(path).has_parent_path()) {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (ec) return Fail(error, Describe(ec.value(), "Cannot create the folder of", path));
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd_ < 0) return Fail(error, Describe(errno, "Cannot create", temp_));
    pending_ = true;
    return true;
}

bool AtomicFileWriter::Write(std::span<const std::uint8_t> bytes, std::string* error) {
    if (fd_ < 0) return Fail(error, "Cannot write " + path_ + ": not open");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            Abandon();
            return Fail(error, Describe(err, "Cannot write", path_));
        }
        done += static_cast<std::size_t>(n);
    }
    written_ += done;
    return true;
}

bool AtomicFileWriter::Close(bool flush, std::string* error) {
    if (fd_ < 0) return pending_ || Fail(error, "Cannot close " + path_ + ": not open");
    const bool synced = !flush || ::fsync(fd_) == 0;
    const int syncErr = errno;
    const bool closed = ::close(fd_) == 0;
    const int closeErr = errno;
    fd_ = -1;
    if (!synced || !closed) {
        Abandon();
        return Fail(error, Describe(!synced ? syncErr : closeErr, "Cannot flush", path_));
    }
    return true;
}

bool AtomicFileWriter::Commit(bool flush, std::string* error) {
    if (!pending_) return Fail(error, "Cannot replace " + path_ + ": nothing written");
    if (fd_ >= 0 && !Close(flush, error)) return false;
    pending_ = false;
    if (temp_ == path_) return true;  // written in place
    if (!ReplaceFile(temp_, path_, flush, error)) {
        std::error_code ec;
        fs::remove(temp_, ec);
        return false;
    }
    return true;
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pending_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
    pending_ = false;
}

bool ReplaceFile(const std::string& temp, const std::string& target, bool flush, std::string* error) {
    if (::rename(temp.c_str(), target.c_str()) != 0) return Fail(error, Describe(errno, "Cannot replace", target));
    if (flush) {
        const fs::path parent = fs::path(target).parent_path();
        SyncDirectory(parent.empty() ? fs::path(".") : parent);
    }
    return true;
}

bool SyncFileSystem(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, Describe(errno, "Cannot open", path));
    const bool ok = ::syncfs(fd) == 0;
    const int err = errno;
    ::close(fd);
    return ok || Fail(error, Describe(err, "Cannot flush", path));
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    AtomicFileWriter writer;
    return writer.Open(path, ".tmp" + std::to_string(rng() % 1000000), error) && writer.Write(bytes, error) &&
           writer.Commit(true, error);
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error) {
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

}  // namespace engine
