#pragma once
// An asynchronous bundle open: await it in a routine (it has isDone), or Wait() outside the frame loop. The
// file is read and checked on the bundle I/O pool; while frames run, the open reads as done from the frame's
// take-in point after it finished (see BundleIoPool).
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleIoPool.h"

namespace engine {

class AssetBundleCreateRequest {
public:
    explicit AssetBundleCreateRequest(std::shared_ptr<BundleIoPool::Job> job) : job_(std::move(job)) {}

    // True once the work is finished; the first true registers the bundle (or records why it failed).
    bool isDone() const;
    float progress() const { return isDone() ? 1.f : 0.f; }
    // The bundle once done, or null when the open failed.
    std::shared_ptr<AssetBundle> assetBundle() const;
    // Why the open failed; empty on success or while running.
    const std::string& error() const;
    // Blocks until done.
    void Wait() const;
    // Done once the open is taken in: a routine awaiting the request keeps this, and goes on as soon as the
    // Player takes the open in (also between frames), not at the next frame's routines.
    CompletionToken completion() const { return job_->takenInToken; }

private:
    void Finish() const;

    std::shared_ptr<BundleIoPool::Job> job_;
    mutable bool done_ = false;
    mutable std::shared_ptr<AssetBundle> bundle_;
    mutable std::string error_;
};

}  // namespace engine
