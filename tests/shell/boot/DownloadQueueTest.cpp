// The download queue's decisions: five at a time, a failed name first again, the backup host after three
// failures, the update stopped by a fourth.
#include <gtest/gtest.h>

#include "shell/boot/DownloadQueue.h"

namespace {

using vorn::DownloadQueue;
using vorn::FetchOutcome;

// Names f0 to f(n-1), so Names(7) ends at f6 and the order of starts can be read from the digits.
std::vector<std::string> Names(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("f" + std::to_string(i));
    return names;
}

TEST(DownloadQueueTest, FiveAtATimeAndDoneWhenEveryNameHasACopy) {
    DownloadQueue queue(Names(7), 70);
    std::vector<std::string> started;
    while (auto job = queue.Next()) started.push_back(job->name);
    EXPECT_EQ(started, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4"}));
    EXPECT_EQ(queue.inFlight(), 5);
    EXPECT_FALSE(queue.Finished("f0", FetchOutcome::Done, 10).allDone);
    // One finished copy frees one slot: f5 takes it, five are in flight again, and the following
    // Next() gives nothing.
    EXPECT_EQ(queue.Next()->name, "f5");
    EXPECT_FALSE(queue.Next());
    for (const char* name : {"f1", "f2", "f3", "f4"}) queue.Finished(name, FetchOutcome::Done, 10);
    EXPECT_EQ(queue.Next()->name, "f6");
    // f6 is still in flight here, so only its own finish below may report allDone. Seven copies of
    // 10 make the 70 checked at the end.
    queue.Finished("f5", FetchOutcome::Done, 10);
    EXPECT_TRUE(queue.Finished("f6", FetchOutcome::Done, 10).allDone);
    EXPECT_EQ(queue.currIndex(), 7);
    EXPECT_EQ(queue.currSize(), 70);
    EXPECT_EQ(queue.inFlight(), 0);
}

TEST(DownloadQueueTest, AFailedNameGoesFirstToTheBackupHostOnItsFourthTryAndItsFourthFailureStops) {
    DownloadQueue queue(Names(2), 0);
    auto job = queue.Next();
    // Each round fails f0 and asks again; getting f0 and not f1 shows that the failed name goes
    // first. The outcomes are mixed because a CRC mismatch counts like a failed download. After
    // the loop, job holds the fourth try.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_EQ(job->name, "f0");
        EXPECT_FALSE(job->isBakHost) << attempt;
        const auto verdict = queue.Finished("f0", attempt == 2 ? FetchOutcome::CrcMismatch : FetchOutcome::DownloadFailed, 0);
        EXPECT_FALSE(verdict.failedForGood);
        job = queue.Next();
    }
    ASSERT_EQ(job->name, "f0");
    EXPECT_TRUE(job->isBakHost);
    EXPECT_TRUE(queue.Finished("f0", FetchOutcome::WriteFailed, 0).failedForGood);
    EXPECT_TRUE(queue.failed());
    EXPECT_FALSE(queue.Finished("f0", FetchOutcome::WriteFailed, 0).failedForGood);  // reported once
}

TEST(DownloadQueueTest, ASuccessForgetsEarlierFailuresAndALastAttemptStopsAtOnce) {
    DownloadQueue queue(Names(2), 0);
    // The job is not looked at, but the call is needed to put f0 in flight before it is finished.
    queue.Next();
    queue.Finished("f0", FetchOutcome::DownloadFailed, 0);
    queue.Next();
    queue.Finished("f0", FetchOutcome::Done, 1);
    EXPECT_EQ(queue.failures("f0"), 0);
    auto job = queue.Next();
    ASSERT_EQ(job->name, "f1");
    // f1 has not failed yet, so without this call its first failure would only be retried.
    queue.LastAttempt("f1");
    EXPECT_TRUE(queue.Finished("f1", FetchOutcome::WriteFailed, 0).failedForGood);
}

}  // namespace
