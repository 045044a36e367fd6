#pragma once
// One search node per cell of the walk grid's padded table, kept between searches. A node holds its cost so
// far, its parent and its status; the total estimate `_f` travels in the open list's entries and the
// remaining estimate is recomputed from the cell, which keeps the table small enough to stay in cache.
#include <cstdint>

namespace vorn {

enum class PathNodeStatus : int { none = 0, open = 1, closed = 2 };

struct PathNode {
    float _g = 0;      // cost so far
    int _parent = -1;  // padded index of the parent cell; the start node is its own parent
    // Search stamp × 2 + 1 when closed: a node whose stamp is not the current search's has status none, so
    // a search never walks the table to reset it.
    std::uint32_t _mark = 0;
};

}  // namespace vorn
