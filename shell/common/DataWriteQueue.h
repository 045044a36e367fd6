#pragma once
// Writes below the data directory that must not hold up a frame (a flush of the file system can take
// tens of milliseconds on a busy disk), done one at a time, in the order asked, on a thread of their own.
// Their outcomes are not seen the moment the thread finishes: the main thread takes them in at one point
// of a frame, so what the game sees (and in which frame, on the virtual clock) never depends on thread
// timing. Order between two writes holds only when both go through one queue: Get() is the process's queue
// for the writes that must keep their order with each other; a subsystem whose writes need no order with
// those (files stored one by one) may keep a queue of its own, so they do not wait behind a flush.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Result.h"

namespace vorn {

class DataWriteQueue {
public:
    // Runs on the queue's thread: it may touch only what it owns (the paths and texts it captured).
    using Work = std::function<engine::Status()>;
    // Runs on the main thread with the work's outcome.
    using Done = std::function<void(const engine::Status&)>;

    static DataWriteQueue& Get();
    DataWriteQueue() = default;
    ~DataWriteQueue();
    DataWriteQueue(const DataWriteQueue&) = delete;
    DataWriteQueue& operator=(const DataWriteQueue&) = delete;

    // Main thread. A write with a key replaces the last queued write when that has the same key and has
    // not started (a newer copy of the same file makes the older one pointless); the replaced one's `done`
    // is not called.
    void Submit(std::string key, Work work, Done done);
    // Main thread: calls `done` for every write finished by now, in the order they were asked for.
    // `waitForAll` first waits for every write asked for (the virtual clock's frame point).
    void TakeInFinished(bool waitForAll);
    // Main thread: waits for every write and takes them in, also those their `done`s ask for (before a
    // quit, or before a write that must come after them).
    void Finish() {
        while (!Idle()) TakeInFinished(true);
    }
    // Main thread: nothing asked for that has not been taken in.
    bool Idle() const { return unseen_.empty(); }
    // Writes asked for that the thread has not finished (what they hold is still in memory).
    std::size_t Unfinished();

private:
    struct Job {
        std::string key;
        Work work;
        Done done;
        engine::Status outcome;
        bool finished = false;  // under the mutex
    };

    void Run();
    // Does one write and records its outcome (on the queue's thread, or in place where there are none).
    void Execute(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<Job>> queue_;   // not started, under the mutex
    bool running_ = false;                     // a write is being done, under the mutex
    bool sleeping_ = false;                    // the thread waits for work, under the mutex
    std::vector<std::shared_ptr<Job>> unseen_;  // asked for, not taken in (main thread)
    bool stop_ = false;
    std::thread thread_;  // started with the first write
};

}  // namespace vorn
