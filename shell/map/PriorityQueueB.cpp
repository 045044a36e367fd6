#include "shell/map/PriorityQueueB.h"

#include "shell/map/PathNode.h"

#include <utility>

namespace vorn {

bool JustMinFucDelegate::operator()(int a, int b) const { return nodes[a]._f < nodes[b]._f; }

PriorityQueueB::PriorityQueueB(std::vector<int>& storage, JustMinFucDelegate justMinFun)
    : _justMinFun(justMinFun), a(storage) {
    if (a.size() < 2) a.assign(2, -1);
    a[0] = -1;
    Clear();
}

void PriorityQueueB::Clear() {
    for (int i = 1; i < num; ++i) a[static_cast<std::size_t>(i)] = -1;
    num = 1;
}

void PriorityQueueB::Push(int item) {
    if (static_cast<std::size_t>(num) >= a.size()) {
        // Nodes may be pushed again whenever their cost improves, so the entries can outnumber the cells.
        a.resize(a.size() * 2, -1);
    }
    int slot = num++;
    a[static_cast<std::size_t>(slot)] = item;
    while (slot > 1 && _justMinFun(a[static_cast<std::size_t>(slot)], a[static_cast<std::size_t>(slot / 2)])) {
        std::swap(a[static_cast<std::size_t>(slot)], a[static_cast<std::size_t>(slot / 2)]);
        slot /= 2;
    }
}

int PriorityQueueB::Pop() {
    if (num <= 1) return -1;
    const int result = a[1];
    --num;
    a[1] = a[static_cast<std::size_t>(num)];
    a[static_cast<std::size_t>(num)] = -1;
    int parent = 1;
    for (;;) {
        const int left = parent * 2;
        if (left >= num) break;
        const int right = left + 1;
        int child = left;
        if (right < num && _justMinFun(a[static_cast<std::size_t>(right)], a[static_cast<std::size_t>(left)])) child = right;
        if (!_justMinFun(a[static_cast<std::size_t>(child)], a[static_cast<std::size_t>(parent)])) break;
        std::swap(a[static_cast<std::size_t>(child)], a[static_cast<std::size_t>(parent)]);
        parent = child;
    }
    return result;
}

}  // namespace vorn
