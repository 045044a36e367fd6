#include "shell/common/DataWriteQueue.h"

#include <algorithm>
#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "engine/compat/Threads.h"

namespace vorn {
namespace {

// The thread works for throughput, not for a frame: woken with work, it waits for a CPU instead of taking
// one from the main thread in the middle of a frame (a batch thread never preempts on waking up).
void RunAsBackgroundThread() {
#if defined(__linux__)
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
}

}  // namespace

DataWriteQueue& DataWriteQueue::Get() {
    static DataWriteQueue queue;
    return queue;
}

DataWriteQueue::~DataWriteQueue() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DataWriteQueue::Submit(std::string key, Work work, Done done) {
    auto job = std::make_shared<Job>();
    job->key = std::move(key);
    job->work = std::move(work);
    job->done = std::move(done);
    if constexpr (!engine::compat::kHasThreads) {
        // No threads in this build: the write is done at once; the game still takes its outcome in at the
        // frame point, as it would from the thread.
        Execute(*job);
        unseen_.push_back(std::move(job));
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        // A thread not asleep looks at the queue before it sleeps: waking it would cost a system call (and
        // maybe a switch away from the main thread) for nothing.
        wake = sleeping_;
        if (!job->key.empty() && !queue_.empty() && queue_.back()->key == job->key) {
            std::erase(unseen_, queue_.back());
            queue_.back() = job;
        } else {
            queue_.push_back(job);
        }
    }
    unseen_.push_back(std::move(job));
    if (wake) wake_.notify_one();
}

void DataWriteQueue::Run() {
    RunAsBackgroundThread();
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            // Stops only once everything asked for is written: a write the game was told about is not dropped.
            sleeping_ = true;
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            sleeping_ = false;
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            running_ = true;
        }
        Execute(*job);
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        finished_.notify_all();
    }
}

void DataWriteQueue::Execute(Job& job) {
    engine::Status outcome;
    try {
        outcome = job.work();
    } catch (const std::exception& e) {
        outcome = engine::Fail(e.what());
    }
    std::lock_guard lock(mutex_);
    job.outcome = std::move(outcome);
    job.work = nullptr;
    job.finished = true;
}

std::size_t DataWriteQueue::Unfinished() {
    std::lock_guard lock(mutex_);
    return queue_.size() + (running_ ? 1 : 0);
}

void DataWriteQueue::TakeInFinished(bool waitForAll) {
    if (unseen_.empty()) return;
    std::vector<std::shared_ptr<Job>> done;
    {
        std::unique_lock lock(mutex_);
        if (waitForAll)
            finished_.wait(lock, [this] { return std::all_of(unseen_.begin(), unseen_.end(), [](const auto& j) { return j->finished; }); });
        // In order: a write is taken in only after every one asked for before it.
        const auto firstOpen = std::find_if(unseen_.begin(), unseen_.end(), [](const auto& j) { return !j->finished; });
        done.assign(std::make_move_iterator(unseen_.begin()), std::make_move_iterator(firstOpen));
        unseen_.erase(unseen_.begin(), firstOpen);
    }
    // Outside the lock: a `done` may ask for more writes.
    for (const auto& job : done)
        if (job->done) job->done(job->outcome);
}

}  // namespace vorn
