#pragma once
// The threads that read and check bundle files for asynchronous opens: a small fixed pool, so a burst of cold
// loads costs a few threads rather than one each. Results are not seen the moment a thread finishes: while
// frames run, the Player takes in every finished open at one point of each frame, so what a frame's scripts
// and loaders see (which opens are done, in which order) never depends on thread timing.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"

namespace engine {

class BundleIoPool {
public:
    struct Job {
        std::function<AssetBundle::Opened()> work;
        AssetBundle::Opened result;
        bool finished = false;  // under the pool's mutex
        bool takenIn = false;   // main thread only
    };

    static BundleIoPool& Get();

    std::shared_ptr<Job> Submit(std::function<AssetBundle::Opened()> work);
    // Main thread: true once the job's result may be used — at once when no frames drive the take-in,
    // otherwise from the frame's take-in point on.
    bool Available(Job& job);
    // Blocks until the job has finished (a caller outside the frame loop that needs the result now).
    void Wait(Job& job);

    // The Player's once-per-frame point: every job finished by now becomes available, in submission order.
    // `waitForAll` (the virtual clock) first waits for every submitted job, so a run on the virtual clock sees
    // each open done exactly one frame after it was asked for, however busy the machine is.
    void TakeInFinished(bool waitForAll);
    // Set while a Player runs frames.
    void FrameDriven(bool driven) { frameDriven_ = driven; }

    ~BundleIoPool();

private:
    BundleIoPool();
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> unseen_;  // submitted, not yet taken in
    bool stop_ = false;
    bool frameDriven_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
