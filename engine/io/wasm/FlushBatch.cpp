// The WebAssembly build's flush batch: the module has no threads, so the JavaScript host flushes on its own
// (hosts/web/flusher.js) while the program goes on, as the native workers and the pass thread do: a large
// file by its own fsync, the small ones together by one flush of their file system. Wait blocks until the
// host is done with everything handed over.
#include "engine/io/FlushBatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/io/FlushFailure.h"
#include "engine/io/wasm/HostCalls.h"

namespace engine {

FlushBatch::~FlushBatch() { (void)Wait(); }

void FlushBatch::Add(int fd, std::string path, std::uint64_t bytes) {
    if (vorn_host_flush_later(fd, bytes < kSmallFileBytes ? 1 : 0) != 0) Failed(FlushFailure(errno, path));
}

void FlushBatch::Add(std::string path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || vorn_host_flush_later(fd, 0) != 0) Failed(FlushFailure(errno, path));
}

Status FlushBatch::Wait() {
    char path[4096] = {};
    if (const int err = vorn_host_flush_wait(path, sizeof path); err != 0) Failed(FlushFailure(err, path));
    if (error_.empty()) return {};
    return Fail(std::exchange(error_, {}));
}

void FlushBatch::Failed(std::string error) {
    if (!error.empty() && error_.empty()) error_ = std::move(error);
}

}  // namespace engine
