#include "engine/io/FlushBatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/compat/SyncFs.h"
#include "engine/compat/Threads.h"
#include "engine/io/FlushFailure.h"

namespace engine {

FlushBatch::~FlushBatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeFiles_.notify_all();
    wakePasses_.notify_all();
    // The threads finish what was handed over before they stop.
    for (auto& worker : workers_) worker.join();
    if (passes_.joinable()) passes_.join();
}

void FlushBatch::Add(int fd, std::string path, std::uint64_t bytes) {
    // Without threads (the WebAssembly build) every file is flushed in place.
    if (!compat::kHasThreads) {
        std::lock_guard lock(mutex_);
        Failed(Flush(Job{fd, std::move(path)}));
        return;
    }
    if (bytes >= kSmallFileBytes) {
        Enqueue(Job{fd, std::move(path)});
        return;
    }
    const bool closed = ::close(fd) == 0 || errno == EINTR;
    const int err = errno;
    std::lock_guard lock(mutex_);
    if (!closed) {
        Failed(FlushFailure(err, path));
        return;
    }
    if (smallAnchor_.empty()) smallAnchor_ = std::filesystem::path(path).parent_path().string();
    // Only the first small file starts a pass; the next one waits for Wait(), which wakes the thread itself.
    if (++smallAdded_ == 1) passes_ = std::thread([this] { RunPasses(); });
}

void FlushBatch::Add(std::string path) {
    if (!compat::kHasThreads) {
        std::lock_guard lock(mutex_);
        Failed(Flush(Job{-1, std::move(path)}));
        return;
    }
    Enqueue(Job{-1, std::move(path)});
}

void FlushBatch::Enqueue(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (job.fd >= 0 && open_ >= kMaxOpen) {
            // The disk is behind: the file waits by name, so a long batch cannot run out of descriptors.
            ::close(job.fd);
            job.fd = -1;
        }
        if (job.fd >= 0) ++open_;
        queue_.push_back(std::move(job));
        // Threads start with the first flushes that would have to wait for one.
        if (workers_.size() < kWorkers && workers_.size() < queue_.size() + running_)
            workers_.emplace_back([this] { RunFiles(); });
    }
    wakeFiles_.notify_one();
}

Status FlushBatch::Wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    wakePasses_.notify_one();
    idle_.wait(lock, [this] { return Idle(); });
    --waiting_;
    if (error_.empty()) return {};
    return Fail(std::exchange(error_, {}));
}

void FlushBatch::Failed(std::string error) {
    if (!error.empty() && error_.empty()) error_ = std::move(error);
}

void FlushBatch::RunFiles() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wakeFiles_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        if (job.fd >= 0) --open_;
        ++running_;
        lock.unlock();
        std::string error = Flush(job);
        lock.lock();
        --running_;
        Failed(std::move(error));
        if (Idle()) idle_.notify_all();
    }
}

void FlushBatch::RunPasses() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wakePasses_.wait(lock, [this] {
            return stopping_ || (smallCovered_ < smallAdded_ && (passesDone_ == 0 || waiting_ > 0));
        });
        if (smallCovered_ == smallAdded_) return;
        // Covers the files closed before the pass begins; those added meanwhile wait for the next one.
        const std::uint64_t covered = smallAdded_;
        const std::string anchor = smallAnchor_;
        lock.unlock();
        std::string error;
        const int fd = ::open(anchor.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || compat::SyncFileSystemOf(fd) != 0) error = FlushFailure(errno, anchor);
        if (fd >= 0) ::close(fd);
        lock.lock();
        ++passesDone_;
        smallCovered_ = covered;
        Failed(std::move(error));
        if (Idle()) idle_.notify_all();
    }
}

std::string FlushBatch::Flush(const Job& job) {
    const int fd = job.fd >= 0 ? job.fd : ::open(job.path.c_str(), O_RDONLY | O_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0) err = errno;
        if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    }
    return err == 0 ? std::string() : FlushFailure(err, job.path);
}

}  // namespace engine
