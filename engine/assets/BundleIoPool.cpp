/*
 * Runs bundle opens on worker threads and hands the results to the main thread at controlled
 * moments. Submit puts a job in queue_ for the workers and in unseen_ for the main thread; Run
 * fills in the result, and Available, Wait or TakeInFinished later takes the job in and drops it
 * from unseen_. One mutex guards both lists and the finished state.
 */
#include "engine/assets/BundleIoPool.h"

#include <algorithm>

#include "engine/compat/Threads.h"

namespace engine {

BundleIoPool& BundleIoPool::Get() {
    static BundleIoPool pool;
    return pool;
}

BundleIoPool::BundleIoPool() {
    // Reading and checking is mostly waiting on the disk and hashing: a few threads keep a burst busy.
    // Without threads (the WebAssembly build) there is no pool: Submit does the work in place.
    const unsigned n = compat::kHasThreads ? std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u) : 0u;
    // Half the hardware threads, held between 2 and 4: 6 gives 3, 16 gives 4, and an unknown count
    // of 0 gives 2.
    for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Run(); });
}

BundleIoPool::~BundleIoPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void BundleIoPool::Run() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Stopping wins over queued work: jobs not yet started are dropped, while one already
            // running finishes before the join.
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so other workers and Submit are not held up by a slow read.
        AssetBundle::Opened result = job->work();
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            job->result = std::move(result);
            job->work = nullptr;
            job->finished = true;
            wake = onFinished_;
        }
        finished_.notify_all();
        // Called on a copy and outside the lock, so the callback may itself use the pool without
        // deadlocking.
        if (wake) wake();
    }
}

std::shared_ptr<BundleIoPool::Job> BundleIoPool::Submit(std::function<AssetBundle::Opened()> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    if (threads_.empty()) {
        job->result = job->work();
        job->work = nullptr;
        job->finished = true;
    }
    {
        std::lock_guard lock(mutex_);
        if (!job->finished) queue_.push_back(job);
        unseen_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

bool BundleIoPool::Available(Job& job) {
    if (job.takenIn) return true;
    // While frames run, even a finished job stays hidden until TakeInFinished.
    if (frameDriven_) return false;
    std::lock_guard lock(mutex_);
    if (!job.finished) return false;
    job.TakeIn();
    std::erase_if(unseen_, [&](const auto& j) { return j.get() == &job; });
    return true;
}

void BundleIoPool::Wait(Job& job) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return job.finished; });
    job.TakeIn();
    std::erase_if(unseen_, [&](const auto& j) { return j.get() == &job; });
}

bool BundleIoPool::HasUnseen() {
    std::lock_guard lock(mutex_);
    return !unseen_.empty();
}

void BundleIoPool::OnFinished(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    onFinished_ = std::move(wake);
}

void BundleIoPool::TakeInFinished(bool waitForAll) {
    std::unique_lock lock(mutex_);
    if (waitForAll)
        finished_.wait(lock, [this] { return std::all_of(unseen_.begin(), unseen_.end(), [](const auto& j) { return j->finished; }); });
    // Jobs stand in submission order: with A and C finished but not B, A and C are taken in and B
    // stays. TakeIn runs under mutex_, so nothing it triggers may lock the pool again.
    std::erase_if(unseen_, [](const auto& job) {
        if (!job->finished) return false;
        job->TakeIn();
        return true;
    });
}

}  // namespace engine
