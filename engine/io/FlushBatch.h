#pragma once
// Makes a batch of files durable while the caller goes on writing more (the next downloads), so that
// little is left to wait for at the end. Large files are flushed one by one on a few background threads
// (side by side, so the file system commits several together, and without waiting for other programs'
// unwritten data). Small files are not worth a commit each: one background thread flushes the file system
// again and again while small files keep coming, each pass covering those written before it began.
// Wait() returns when every file handed over so far is on the disk.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class FlushBatch {
public:
    // Flushes of large files run side by side, so the file system commits many of them together.
    static constexpr unsigned kWorkers = 8;
    // Files below this size are covered by flushes of the whole file system.
    static constexpr std::uint64_t kSmallFileBytes = 256 * 1024;
    // Descriptors kept open while waiting for a worker; past this, files wait by name and are opened again.
    static constexpr std::size_t kMaxOpen = 64;

    FlushBatch() = default;
    // Finishes every flush handed over.
    ~FlushBatch();
    FlushBatch(const FlushBatch&) = delete;
    FlushBatch& operator=(const FlushBatch&) = delete;

    // Takes an open descriptor of the file at `path`, which holds `bytes`: flushed, then closed.
    void Add(int fd, std::string path, std::uint64_t bytes);
    // Opens the file or folder at `path`, flushes it and closes it (a folder: the names made in it).
    void Add(std::string path);
    // Every flush handed over so far is done. The first failure since the last Wait ("Disk full" first when
    // the device is full), which also names its file.
    Status Wait();

private:
    struct Job {
        int fd = -1;
        std::string path;
    };
    void Enqueue(Job job);
    void RunFiles();
    void RunPasses();
    bool Idle() const { return queue_.empty() && running_ == 0 && smallCovered_ == smallAdded_; }
    void Failed(std::string error);
    static std::string Flush(const Job& job);

    std::mutex mutex_;
    // Workers of large files wait on one, the pass thread on the other, so neither wakes the other in vain.
    std::condition_variable wakeFiles_;
    std::condition_variable wakePasses_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::size_t open_ = 0;     // queued jobs holding a descriptor
    std::size_t running_ = 0;  // jobs taken by a worker and not finished
    std::vector<std::thread> workers_;
    // Small files: how many were handed over, how many a finished pass covers, a path on their file system.
    std::uint64_t smallAdded_ = 0;
    std::uint64_t smallCovered_ = 0;
    std::string smallAnchor_;
    int passesDone_ = 0;
    int waiting_ = 0;  // callers in Wait()
    std::thread passes_;
    bool stopping_ = false;
    std::string error_;
};

}  // namespace engine
