#pragma once
// A walk grid read from its asset text and the route the game's path finder gives between two cells,
// ready to draw: the cells' block types and the route as the cells a walker crosses (the finder answers
// with waypoints; consecutive ones are joined by straight lines of cells).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "shell/map/MapCell.h"
#include "shell/map/SeekStatus.h"

namespace vorn::grid {

struct GridRoute {
    int width = 0;
    int height = 0;
    std::vector<int> blockTypes;  // row by row
    std::vector<MapCell> waypoints;  // what the path finder answered; empty: no route
    std::vector<MapCell> cells;      // the route drawn cell by cell, start included
};

// Fails when the text is not a grid or an end lies outside it; a grid without a route between the ends is
// a result with no waypoints.
engine::Result<GridRoute> FindRoute(std::string_view gridText, MapCell start, MapCell goal, SeekStatus seek);

// The cells of the straight line from a to b, both included.
std::vector<MapCell> LineCells(MapCell a, MapCell b);

}  // namespace vorn::grid
