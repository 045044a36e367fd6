// The open list: strict ordering by _f, the -1 sentinel and free slots, and growth past its storage.
#include "shell/map/PathNode.h"
#include "shell/map/PriorityQueueB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vorn {
namespace {

TEST(PriorityQueueB, PopsInOrderOfFAndKeepsFreeSlotsMarked) {
    std::vector<PathNode> nodes(8);
    const float f[] = {5, 3, 9, 1, 3, 7, 0.5f, 2};
    for (int i = 0; i < 8; ++i) nodes[i]._f = f[i];
    std::vector<int> storage(9, -1);
    PriorityQueueB heap(storage, JustMinFucDelegate{nodes.data()});
    for (int i = 0; i < 8; ++i) heap.Push(i);
    EXPECT_EQ(heap.Count(), 8);
    EXPECT_EQ(storage[0], -1);
    std::vector<float> popped;
    while (heap.Count() > 0) {
        const int before = heap.num;
        popped.push_back(nodes[heap.Pop()]._f);
        EXPECT_EQ(storage[before - 1], -1);
    }
    EXPECT_TRUE(std::is_sorted(popped.begin(), popped.end()));
    EXPECT_EQ(heap.Pop(), -1);
    EXPECT_EQ(heap.Count(), 0);
}

TEST(PriorityQueueB, EqualCostsMoveNothingAndTheLeftChildWinsTies) {
    std::vector<PathNode> nodes(4);
    for (auto& n : nodes) n._f = 1;
    std::vector<int> storage(5, -1);
    PriorityQueueB heap(storage, JustMinFucDelegate{nodes.data()});
    for (int i = 0; i < 4; ++i) heap.Push(i);
    // Nothing moved on push: slots hold the arrival order.
    EXPECT_EQ(storage, (std::vector<int>{-1, 0, 1, 2, 3}));
    // Popping 0 moves 3 to the top; the children 1 and 2 tie and 3 does not sink past equals.
    EXPECT_EQ(heap.Pop(), 0);
    EXPECT_EQ(storage, (std::vector<int>{-1, 3, 1, 2, -1}));
    // A larger entry moved to the top sinks past the tied children by taking the left one.
    heap.Clear();
    nodes[0]._f = 0;
    nodes[3]._f = 2;
    for (int i = 0; i < 4; ++i) heap.Push(i);
    EXPECT_EQ(storage, (std::vector<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(heap.Pop(), 0);
    EXPECT_EQ(storage, (std::vector<int>{-1, 1, 3, 2, -1}));
}

TEST(PriorityQueueB, GrowsWhenMoreEntriesArePushedThanItHolds) {
    std::vector<PathNode> nodes(50);
    std::mt19937 rng(7);
    for (auto& n : nodes) n._f = static_cast<float>(rng() % 20);
    std::vector<int> storage(4, -1);
    PriorityQueueB heap(storage, JustMinFucDelegate{nodes.data()});
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 50; ++i) heap.Push(i);
    }
    EXPECT_EQ(heap.Count(), 150);
    EXPECT_GE(storage.size(), 151u);
    float last = -1;
    while (heap.Count() > 0) {
        const float v = nodes[heap.Pop()]._f;
        EXPECT_LE(last, v);
        last = v;
    }
    EXPECT_TRUE(std::all_of(storage.begin(), storage.end(), [](int v) { return v == -1; }));
}

}  // namespace
}  // namespace vorn
