/*
 * Checks route finding on small grids written as text, from the parsed cells to the drawn picture.
 * A grid is its width, its height and then one digit per cell, row by row. FindRoute fails with an
 * error for text or ends it cannot use, but a goal that cannot be reached is a result with empty
 * lists. The cells and block types of a good result go straight into RenderGrid, so the picture
 * test depends on the route test before it.
 */
#include <gtest/gtest.h>

#include "tools/grid/GridPicture.h"
#include "tools/grid/RouteRequest.h"

namespace {

using vorn::MapCell;
using vorn::grid::FindRoute;

// 5 x 3 with a wall across the middle row but for its last cell.
constexpr const char* kGrid =
    "5,3,"
    "00000"
    "11110"
    "00000";

TEST(GridRoute, TheRouteGoesAroundTheWallAndIsDrawnCellByCell) {
    auto route = FindRoute(kGrid, MapCell(0, 0), MapCell(0, 2), vorn::SeekStatus::auto_run);
    ASSERT_TRUE(route) << route.error();
    ASSERT_FALSE(route->waypoints.empty());
    EXPECT_EQ(route->cells.front(), MapCell(0, 0));
    EXPECT_EQ(route->cells.back(), MapCell(0, 2));
    // The wall's only opening is cell (4, 1), so a route that misses it must have crossed the
    // wall.
    bool throughGap = false;
    for (std::size_t i = 0; i < route->cells.size(); ++i) {
        const MapCell& c = route->cells[i];
        // Cells are stored row by row: the gap (4, 1) is index 1 * 5 + 4 = 9, just after the
        // wall's indexes 5 to 8.
        EXPECT_NE(route->blockTypes[static_cast<std::size_t>(c._y * 5 + c._x)], 1) << "through a wall at " << c._x;
        throughGap = throughGap || c == MapCell(4, 1);
        if (i > 0) {  // neighbours, straight or diagonal
            EXPECT_LE(std::abs(c._x - route->cells[i - 1]._x), 1);
            EXPECT_LE(std::abs(c._y - route->cells[i - 1]._y), 1);
        }
    }
    EXPECT_TRUE(throughGap);

    const vorn::grid::GridColours colours;
    const auto image = vorn::grid::RenderGrid(route->width, route->height, route->blockTypes, 4, route->cells,
                                              MapCell(0, 0), MapCell(0, 2), colours);
    // At 4 pixels a cell, 5 x 3 cells give 20 x 12 pixels. A cell's corner pixel is at cell * 4,
    // and adding 2 reaches its middle, where the markers sit.
    ASSERT_EQ(image.width(), 20);
    ASSERT_EQ(image.height(), 12);
    EXPECT_EQ(image.At(1 * 4, 1 * 4), colours.wall);
    EXPECT_EQ(image.At(4 * 4, 1 * 4), colours.route) << "the gap carries the route";
    EXPECT_EQ(image.At(0 * 4 + 2, 0 * 4 + 2), colours.start);
    EXPECT_EQ(image.At(0 * 4 + 2, 2 * 4 + 2), colours.goal);
    EXPECT_EQ(image.At(0, 0), colours.route) << "the start cell's edge is route, its middle the marker";
}

TEST(GridRoute, NoRouteBadTextAndEndsOutsideTheGrid) {
    struct Case {
        std::string text;
        MapCell goal;
        bool ok;  // a result (maybe without a route)
    };
    const std::vector<Case> cases = {
        {"3,3,000111000", MapCell(0, 2), true},  // a full wall: a result without waypoints
        {"3,3,00011", MapCell(0, 2), false},     // fewer cells than the size says
        {"not a grid", MapCell(0, 0), false},
        {kGrid, MapCell(5, 0), false},           // outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto route = FindRoute(c.text, MapCell(0, 0), c.goal, vorn::SeekStatus::auto_run);
        ASSERT_EQ(route.ok(), c.ok) << route.error();
        if (c.ok) {
            EXPECT_TRUE(route->waypoints.empty());
            EXPECT_TRUE(route->cells.empty());
        } else {
            EXPECT_FALSE(route.error().empty());
        }
    }
}

TEST(GridRoute, LineCellsJoinBothEndsWithoutGaps) {
    const auto cells = vorn::grid::LineCells(MapCell(0, 0), MapCell(3, 1));
    // The longer axis sets the count: 3 steps in x and 1 in y make 3 + 1 = 4 cells, both ends
    // included.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells.front(), MapCell(0, 0));
    EXPECT_EQ(cells.back(), MapCell(3, 1));
    EXPECT_EQ(vorn::grid::LineCells(MapCell(2, 2), MapCell(2, 2)).size(), 1u);
}

}  // namespace
