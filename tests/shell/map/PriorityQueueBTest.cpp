// The open list: strict ordering by _f, the -1 sentinel and free slots, and growth past its storage.
#include "shell/map/PriorityQueueB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vorn {
namespace {

std::vector<int> Cells(const std::vector<OpenEntry>& storage) {
    std::vector<int> cells;
    for (const OpenEntry& e : storage) cells.push_back(e.cell);
    return cells;
}

TEST(PriorityQueueB, PopsInOrderOfFAndKeepsFreeSlotsMarked) {
    const float f[] = {5, 3, 9, 1, 3, 7, 0.5f, 2};
    std::vector<OpenEntry> storage(9);
    PriorityQueueB heap(storage);
    for (int i = 0; i < 8; ++i) heap.Push(i, f[i]);
    EXPECT_EQ(heap.Count(), 8);
    EXPECT_EQ(storage[0].cell, -1);
    std::vector<float> popped;
    while (heap.Count() > 0) {
        const int before = heap.num;
        popped.push_back(f[heap.Pop()]);
        EXPECT_EQ(storage[before - 1].cell, -1);
    }
    EXPECT_TRUE(std::is_sorted(popped.begin(), popped.end()));
    EXPECT_EQ(popped.size(), 8u);
    EXPECT_EQ(heap.Pop(), -1);
    EXPECT_EQ(heap.Count(), 0);
}

TEST(PriorityQueueB, EqualCostsMoveNothingAndTheLeftChildWinsTies) {
    std::vector<OpenEntry> storage(5);
    PriorityQueueB heap(storage);
    for (int i = 0; i < 4; ++i) heap.Push(i, 1);
    // Nothing moved on push: slots hold the arrival order.
    EXPECT_EQ(Cells(storage), (std::vector<int>{-1, 0, 1, 2, 3}));
    // Popping 0 moves 3 to the top; the children 1 and 2 tie and 3 does not sink past equals.
    EXPECT_EQ(heap.Pop(), 0);
    EXPECT_EQ(Cells(storage), (std::vector<int>{-1, 3, 1, 2, -1}));
    // A larger entry moved to the top sinks past the tied children by taking the left one.
    heap.Clear();
    const float f[] = {0, 1, 1, 2};
    for (int i = 0; i < 4; ++i) heap.Push(i, f[i]);
    EXPECT_EQ(Cells(storage), (std::vector<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(heap.Pop(), 0);
    EXPECT_EQ(Cells(storage), (std::vector<int>{-1, 1, 3, 2, -1}));
}

TEST(PriorityQueueB, GrowsWhenMoreEntriesArePushedThanItHolds) {
    std::mt19937 rng(7);
    std::vector<float> f(150);
    for (float& v : f) v = static_cast<float>(rng() % 20);
    std::vector<OpenEntry> storage(4);
    PriorityQueueB heap(storage);
    for (int i = 0; i < 150; ++i) heap.Push(i, f[static_cast<std::size_t>(i)]);
    EXPECT_EQ(heap.Count(), 150);
    EXPECT_GE(storage.size(), 151u);
    std::vector<int> seen(150, 0);
    float last = -1;
    while (heap.Count() > 0) {
        const int cell = heap.Pop();
        ++seen[static_cast<std::size_t>(cell)];
        EXPECT_LE(last, f[static_cast<std::size_t>(cell)]);
        last = f[static_cast<std::size_t>(cell)];
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    EXPECT_TRUE(std::all_of(storage.begin(), storage.end(), [](const OpenEntry& e) { return e.cell == -1; }));
}

}  // namespace
}  // namespace vorn
