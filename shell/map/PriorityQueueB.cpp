#include "shell/map/PriorityQueueB.h"

namespace vorn {

PriorityQueueB::PriorityQueueB(std::vector<OpenEntry>& storage) : a(storage) {
    if (a.size() < 2) a.assign(2, OpenEntry{});
    a[0] = OpenEntry{};
    Clear();
}

void PriorityQueueB::Clear() {
    for (int i = 1; i < num; ++i) a[static_cast<std::size_t>(i)] = OpenEntry{};
    num = 1;
}

void PriorityQueueB::Push(int item, float f) {
    if (static_cast<std::size_t>(num) >= a.size()) {
        // Nodes may be pushed again whenever their cost improves, so the entries can outnumber the cells.
        a.resize(a.size() * 2);
    }
    const OpenEntry entry{f, item};
    OpenEntry* slots = a.data();
    int slot = num++;
    // Lift the entry past strictly larger parents, moving them down into the hole.
    while (slot > 1 && _justMinFun(entry, slots[slot / 2])) {
        slots[slot] = slots[slot / 2];
        slot /= 2;
    }
    slots[slot] = entry;
}

int PriorityQueueB::Pop() {
    if (num <= 1) return -1;
    OpenEntry* slots = a.data();
    const int result = slots[1].cell;
    --num;
    const OpenEntry last = slots[num];
    slots[num] = OpenEntry{};
    if (num == 1) {
        slots[1] = OpenEntry{};
        return result;
    }
    // Sink the last entry from the top past strictly smaller children (the right one only when strictly
    // smaller than the left).
    int parent = 1;
    for (;;) {
        const int left = parent * 2;
        if (left >= num) break;
        const int right = left + 1;
        int child = left;
        if (right < num && _justMinFun(slots[right], slots[left])) child = right;
        if (!_justMinFun(slots[child], last)) break;
        slots[parent] = slots[child];
        parent = child;
    }
    slots[parent] = last;
    return result;
}

}  // namespace vorn
