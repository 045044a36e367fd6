/*
 * Turns grid text into block types and a drawable route. The text is parsed here for size and
 * colours and loaded again into the path finder for the search; the waypoints it returns are then
 * joined into one run of cells.
 */
#include "tools/grid/RouteRequest.h"

#include <fmt/format.h>

#include <cstdlib>

#include "shell/map/AStar.h"
#include "shell/map/GridAssetParser.h"

namespace vorn::grid {

// Bresenham's line: error decides at each step whether to move in x, in y or in both. From (0,0)
// to (3,1) it yields (0,0), (1,0), (2,1), (3,1). Equal ends give a single cell.
std::vector<MapCell> LineCells(MapCell a, MapCell b) {
    std::vector<MapCell> cells;
    const int dx = std::abs(b._x - a._x), dy = -std::abs(b._y - a._y);
    const int sx = a._x < b._x ? 1 : -1, sy = a._y < b._y ? 1 : -1;
    int error = dx + dy;
    for (MapCell at = a;;) {
        cells.push_back(at);
        if (at == b) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at._x += sx;
        }
        if (twice <= dx) {
            error += dx;
            at._y += sy;
        }
    }
    return cells;
}

engine::Result<GridRoute> FindRoute(std::string_view gridText, MapCell start, MapCell goal, SeekStatus seek) {
    const auto parsed = GridAssetParser::Parse(gridText);
    if (!parsed) return engine::Fail(parsed.error());
    const GridAsset& asset = *parsed;
    GridRoute route;
    route.width = asset.width;
    route.height = asset.height;
    route.blockTypes.reserve(asset.data.size());
    // Only the low four bits count, so the character '2' (0x32) becomes 2.
    for (char c : asset.data) route.blockTypes.push_back(static_cast<unsigned char>(c) & 0x0F);
    for (const MapCell& end : {start, goal})
        if (end._x < 0 || end._y < 0 || end._x >= route.width || end._y >= route.height)
            return engine::Fail(fmt::format("({},{}) is outside the {} x {} grid", end._x, end._y, route.width,
                                            route.height));
    AStar& finder = AStar::Instance();
    if (const engine::Status loaded = finder.LoadText(gridText, 0); !loaded) return engine::Fail(loaded.error());
    // A null path leaves the waypoints empty, which callers read as no route.
    if (const std::vector<MapCell>* path = finder.GetPath(start, goal, seek)) route.waypoints = *path;
    MapCell from = start;
    for (const MapCell& waypoint : route.waypoints) {
        std::vector<MapCell> piece = LineCells(from, waypoint);
        // A piece begins on the cell where the last one ended, so that cell is dropped, except in
        // the first piece, which supplies the start.
        route.cells.insert(route.cells.end(), piece.begin() + (route.cells.empty() ? 0 : 1), piece.end());
        from = waypoint;
    }
    return route;
}

}  // namespace vorn::grid
