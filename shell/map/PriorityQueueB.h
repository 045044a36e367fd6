#pragma once
// The open list of the path search: a binary min-heap of cell indices ordered by the `_f` of their nodes.
// Slot 0 holds -1 as a sentinel, the heap occupies slots 1 .. num-1, free slots hold -1. Every comparison is
// strict, so entries of equal `_f` keep their order of arrival along a path and the left child wins ties.
#include <vector>

namespace vorn {

struct PathNode;

// True when the first cell's node has a strictly smaller `_f` than the second's.
struct JustMinFucDelegate {
    const PathNode* nodes = nullptr;
    bool operator()(int a, int b) const;
};

class PriorityQueueB {
public:
    // Works on `storage` in place (the search keeps it between searches); the storage grows when more
    // entries are pushed than it holds, and keeps that size for later searches.
    PriorityQueueB(std::vector<int>& storage, JustMinFucDelegate justMinFun);

    void Push(int item);
    // The entry with the smallest `_f`, or -1 when the heap is empty.
    int Pop();
    int Count() const { return num - 1; }
    // Empties the heap (every used slot back to -1).
    void Clear();

    JustMinFucDelegate _justMinFun;
    std::vector<int>& a;
    int num = 1;
};

}  // namespace vorn
