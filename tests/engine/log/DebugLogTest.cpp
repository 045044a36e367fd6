/*
 * Checks how engine::Debug passes log messages to subscribers: their types, the lifetime of a
 * subscription, listeners that throw or log themselves, and delivery from other threads. The
 * logger's state is shared by the whole program, so the tests switch the quiet console back off
 * and let their subscription tokens end with the scope.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/log/Debug.h"

namespace {

struct Seen {
    std::string condition, stack;
    engine::LogType type;
};

TEST(DebugLog, SubscribersSeeEveryTypeUntilTheirSubscriptionEnds) {
    std::vector<Seen> seen;
    engine::Debug::SetConsoleQuiet(true);
    {
        auto sub = engine::Debug::Subscribe([&](const std::string& c, const std::string& s, engine::LogType t) {
            seen.push_back({c, s, t});
        });
        engine::Debug::Log("plain");
        engine::Debug::LogWarning("careful");
        engine::Debug::LogError("broken");
        engine::Debug::LogAssertion("assumed");
        // The second argument reaches the listener as the stack, and the exception's what() as the
        // condition.
        engine::Debug::LogException(std::runtime_error("thrown"), "Thing.Update");
        auto moved = std::move(sub);  // the subscription travels with its token
        engine::Debug::Log("still");
    }
    engine::Debug::Log("after");
    // Restored before the fatal check below, which would leave the test early and keep the console
    // quiet for later ones.
    engine::Debug::SetConsoleQuiet(false);
    // Five messages of different types plus "still"; "after" comes when the token is gone.
    ASSERT_EQ(seen.size(), 6u);
    const std::vector<engine::LogType> types = {engine::LogType::Log, engine::LogType::Warning,
                                                engine::LogType::Error, engine::LogType::Assert,
                                                engine::LogType::Exception, engine::LogType::Log};
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(seen[i].type, types[i]) << i;
    EXPECT_EQ(seen[4].condition, "thrown");
    EXPECT_EQ(seen[4].stack, "Thing.Update");
    EXPECT_EQ(seen[5].condition, "still");
}

TEST(DebugLog, AListenerThatThrowsDoesNotStopOthersAndAListenerMayLog) {
    int calls = 0;
    engine::Debug::SetConsoleQuiet(true);
    auto bad = engine::Debug::Subscribe([](const std::string&, const std::string&, engine::LogType) {
        throw std::runtime_error("listener failed");
    });
    auto good = engine::Debug::Subscribe([&](const std::string& c, const std::string&, engine::LogType) {
        ++calls;
        // Logs from inside a listener. The condition stops the recursion, since "inner" does not
        // log again.
        if (c == "outer") engine::Debug::Log("inner");
    });
    engine::Debug::Log("outer");
    engine::Debug::SetConsoleQuiet(false);
    // One call for "outer" and one for the nested "inner", despite the other listener throwing on
    // both.
    EXPECT_EQ(calls, 2);
}

TEST(DebugLog, MessagesFromOtherThreadsReachListenersOnTheMainThreadInOrder) {
    engine::Debug::SetMainThread();
    engine::Debug::SetConsoleQuiet(true);
    std::vector<std::pair<std::string, std::thread::id>> seen;
    auto sub = engine::Debug::Subscribe([&](const std::string& c, const std::string&, engine::LogType) {
        seen.emplace_back(c, std::this_thread::get_id());
    });
    // Joining at once ensures both messages are logged before seen is checked.
    std::thread([] {
        engine::Debug::Log("worker 1");
        engine::Debug::LogError("worker 2");
    }).join();
    EXPECT_TRUE(seen.empty());  // nothing runs on the worker
    engine::Debug::Log("main");
    // The worker's messages must come out ahead of "main", which was logged after them.
    engine::Debug::DeliverPending();
    engine::Debug::SetConsoleQuiet(false);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "worker 1");
    EXPECT_EQ(seen[1].first, "worker 2");
    EXPECT_EQ(seen[2].first, "main");
    for (const auto& [text, thread] : seen) EXPECT_EQ(thread, std::this_thread::get_id()) << text;
}

TEST(DebugLog, LevelNames) {
    engine::LogType t;
    EXPECT_TRUE(engine::Debug::ParseLevel("warning", t));
    EXPECT_EQ(t, engine::LogType::Warning);
    EXPECT_FALSE(engine::Debug::ParseLevel("loud", t));
}

}  // namespace
