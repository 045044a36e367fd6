// The data write queue: writes run one at a time in the order asked, off the main thread; their outcomes
// reach the main thread in that order when taken in; a newer copy of the same file replaces one still waiting.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/common/DataWriteQueue.h"

namespace vorn::test {
namespace {

class DataWriteQueueTest : public ::testing::Test {
protected:
    void TearDown() override {
        release_.set_value();  // a test that did not release its first write lets it end now
        DataWriteQueue::Get().Finish();
    }

    // A write that waits until the test lets it go, so that the ones asked for after it are still queued.
    void SubmitBlocker() {
        DataWriteQueue::Get().Submit("", [gate = release_.get_future().share()] {
            gate.wait();
            return engine::Status();
        }, nullptr);
    }
    void Release() {
        release_.set_value();
        release_ = std::promise<void>();
    }
    // A write that records that it ran (on which thread) and, when taken in, that its outcome arrived.
    void SubmitNamed(const std::string& key, const std::string& name, bool fail = false) {
        DataWriteQueue::Get().Submit(
            key,
            [this, name, fail]() -> engine::Status {
                std::lock_guard lock(mutex_);
                ran_.push_back(name);
                ranOnMain_ = ranOnMain_ || std::this_thread::get_id() == main_;
                if (fail) throw std::runtime_error("no room for " + name);
                return {};
            },
            [this, name](const engine::Status& outcome) {
                EXPECT_EQ(std::this_thread::get_id(), main_);
                done_.push_back(name + (outcome ? "" : ": " + outcome.error()));
            });
    }

    std::promise<void> release_;
    std::mutex mutex_;
    std::vector<std::string> ran_;
    bool ranOnMain_ = false;
    std::vector<std::string> done_;  // main thread
    const std::thread::id main_ = std::this_thread::get_id();
};

TEST_F(DataWriteQueueTest, WritesRunInOrderOffTheMainThreadAndTheirOutcomesArriveInOrderWhenTakenIn) {
    SubmitBlocker();
    SubmitNamed("", "a");
    SubmitNamed("", "b", true);
    SubmitNamed("", "c");
    auto& queue = DataWriteQueue::Get();
    queue.TakeInFinished(false);
    EXPECT_TRUE(done_.empty());  // nothing has finished behind the held write
    EXPECT_FALSE(queue.Idle());
    Release();
    queue.TakeInFinished(true);
    EXPECT_TRUE(queue.Idle());
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(ranOnMain_);
    // A write that throws is a failed one with the reason; the next still runs.
    EXPECT_EQ(done_, (std::vector<std::string>{"a", "b: no room for b", "c"}));
}

TEST_F(DataWriteQueueTest, ANewerCopyReplacesTheLastQueuedWriteOfTheSameKeyOnly) {
    SubmitBlocker();
    SubmitNamed("list", "list 1");
    SubmitNamed("list", "list 2");     // replaces list 1, still waiting and last
    SubmitNamed("mark", "mark");
    SubmitNamed("list", "list 3");     // list 2 is not last: both stay, so list 3 still comes after the mark
    SubmitNamed("", "plain 1");
    SubmitNamed("", "plain 2");        // no key: never replaced
    Release();
    DataWriteQueue::Get().Finish();
    const std::vector<std::string> expected{"list 2", "mark", "list 3", "plain 1", "plain 2"};
    EXPECT_EQ(ran_, expected);
    EXPECT_EQ(done_, expected);  // the replaced write's outcome is not reported
}

TEST_F(DataWriteQueueTest, FinishAlsoWaitsForWritesAskedForByAnOutcome) {
    DataWriteQueue::Get().Submit("", [] { return engine::Status(); }, [this](const engine::Status&) {
        SubmitNamed("", "after");
    });
    DataWriteQueue::Get().Finish();
    EXPECT_TRUE(DataWriteQueue::Get().Idle());
    EXPECT_EQ(done_, std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace vorn::test
