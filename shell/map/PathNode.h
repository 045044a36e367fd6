#pragma once
// One search node per grid cell, kept between searches; only the status is reset before a search, the
// other fields are overwritten when the search reaches the node.
#include "shell/map/MapCell.h"

namespace vorn {

enum class PathNodeStatus : int { none = 0, open = 1, closed = 2 };

struct PathNode {
    float _f = 0;  // total estimate
    float _g = 0;  // cost so far
    float _h = 0;  // remaining estimate
    MapCell _pos;
    PathNode* _parent = nullptr;  // the start node is its own parent
    PathNodeStatus _status = PathNodeStatus::none;
    unsigned _visit = 0;  // the search that last wrote _status (see AStar)
};

}  // namespace vorn
