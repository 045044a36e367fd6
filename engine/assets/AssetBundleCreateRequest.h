#pragma once
// An asynchronous bundle open: await it in a routine (it has isDone), or Wait() outside the frame loop.
#include <future>
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"

namespace engine {

class AssetBundleCreateRequest {
public:
    explicit AssetBundleCreateRequest(std::future<AssetBundle::Opened> work) : work_(std::move(work)) {}

    // True once the work is finished; the first true registers the bundle (or records why it failed).
    bool isDone() const;
    float progress() const { return isDone() ? 1.f : 0.f; }
    // The bundle once done, or null when the open failed.
    std::shared_ptr<AssetBundle> assetBundle() const;
    // Why the open failed; empty on success or while running.
    const std::string& error() const;
    // Blocks until done.
    void Wait() const;

private:
    void Finish() const;

    mutable std::future<AssetBundle::Opened> work_;
    mutable bool done_ = false;
    mutable std::shared_ptr<AssetBundle> bundle_;
    mutable std::string error_;
};

}  // namespace engine
