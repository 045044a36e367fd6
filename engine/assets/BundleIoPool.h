#pragma once
// The threads that read and check bundle files for asynchronous opens: a small fixed pool, so a burst of cold
// loads costs a few threads rather than one each. Results are not seen the moment a thread finishes: while
// frames run, the Player takes in every finished open at the start of each frame, so what a frame's scripts
// and loaders see (which opens are done, in which order) never depends on thread timing. On the real clock
// the Player also takes them in while it waits for the next frame (woken by the pool), so a chain of opens
// does not cost a frame each.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/routine/Completion.h"

namespace engine {

class BundleIoPool {
public:
    struct Job {
        std::function<AssetBundle::Opened()> work;
        AssetBundle::Opened result;
        bool finished = false;  // under the pool's mutex
        bool takenIn = false;   // main thread only
        // Done when taken in (main thread), so a routine awaiting the open goes on at the take-in.
        std::shared_ptr<Completion> takenInToken = std::make_shared<Completion>();
        void TakeIn() {
            takenIn = true;
            takenInToken->MarkDone();
        }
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
    // Main thread: some open was submitted and is not taken in yet.
    bool HasUnseen();
    // Called on a pool thread as each open finishes (null: nothing).
    void OnFinished(std::function<void()> wake);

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
    std::function<void()> onFinished_;  // under mutex_
    std::vector<std::thread> threads_;
};

}  // namespace engine
