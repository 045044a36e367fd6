#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace engine {
namespace {

std::string Describe(int err, const std::string& what, const std::string& path) {
    // The wording the callers look for when the device is full.
    if (err == ENOSPC || err == EDQUOT) return "Disk full. " + what + " " + path;
    return what + " " + path + ": " + std::strerror(err);
}

void SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail(Describe(ec.value(), "Cannot create the folder of", path));
    }
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const fs::path temp = target.string() + ".tmp" + std::to_string(rng() % 1000000);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(Describe(errno, "Cannot create", temp.string()));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            fs::remove(temp, ec);
            return fail(Describe(err, "Cannot write", path));
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        fs::remove(temp, ec);
        return fail(Describe(err, "Cannot flush", path));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        fs::remove(temp, ec);
        return fail(Describe(err, "Cannot replace", path));
    }
    SyncDirectory(target.has_parent_path() ? target.parent_path() : fs::path("."));
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error) {
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

}  // namespace engine
