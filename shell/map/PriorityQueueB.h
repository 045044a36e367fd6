#pragma once
// The open list of the path search: a binary min-heap of cell indices ordered by their total estimate `_f`.
// Each entry carries the `_f` its cell had when it was pushed (a cell whose cost improves is pushed again and
// its older entry is skipped when popped), so ordering never reads the node table. Slot 0 holds a -1
// sentinel, the heap occupies slots 1 .. num-1, free slots hold -1. Every comparison is strict, so entries
// of equal `_f` never pass each other and the left child wins ties.
#include <vector>

namespace vorn {

struct OpenEntry {
    float _f = 0;
    int cell = -1;
};

// True when the first entry has a strictly smaller `_f` than the second.
struct JustMinFucDelegate {
    bool operator()(const OpenEntry& a, const OpenEntry& b) const { return a._f < b._f; }
};

class PriorityQueueB {
public:
    // Works on `storage` in place (the search keeps it between searches); the storage grows when more
    // entries are pushed than it holds, and keeps that size for later searches.
    explicit PriorityQueueB(std::vector<OpenEntry>& storage);

    void Push(int item, float f);
    // The entry with the smallest `_f`, or -1 when the heap is empty.
    int Pop();
    int Count() const { return num - 1; }
    // Empties the heap (every used slot back to -1).
    void Clear();

    JustMinFucDelegate _justMinFun;
    std::vector<OpenEntry>& a;
    int num = 1;
};

}  // namespace vorn
