// The plain singleton base: created once on first use, even when first touched from several threads at
// once, with the Init hook run once on the finished object.
#include "shell/common/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vorn {
namespace {

std::atomic<int> g_constructed{0};
std::atomic<int> g_initialised{0};

class Counted : public Singleton<Counted> {
public:
    Counted() { g_constructed.fetch_add(1); }
    int initSawValue = -1;
    int value = 42;

protected:
    // Runs on the derived object: its members are already set.
    void Init() override {
        g_initialised.fetch_add(1);
        initSawValue = value;
    }
};

TEST(Singleton, CreatedOnceOnFirstUseAcrossThreads) {
    EXPECT_FALSE(Counted::Exists());
    std::atomic<bool> go{false};
    std::vector<Counted*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            seen[i] = &Counted::Instance();
        });
    }
    go.store(true);
    for (auto& t : threads) t.join();
    for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_TRUE(Counted::Exists());
    EXPECT_EQ(g_constructed.load(), 1);
    EXPECT_EQ(g_initialised.load(), 1);
    EXPECT_EQ(Counted::Instance().initSawValue, 42);
}

}  // namespace
}  // namespace vorn
