// Properties of the search over many random grids: what it returns is walkable and made of free
// straight lines, it finds a route exactly when one exists, and the same question gets the same answer
// whatever was asked before.
#include "MapTestGrid.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace vorn {
namespace {

using test::LoadRows;

struct RandomGrid {
    std::vector<std::string> rows;
    int width = 0, height = 0;
};

RandomGrid MakeGrid(std::mt19937& rng) {
    RandomGrid g;
    g.width = 4 + static_cast<int>(rng() % 37);
    g.height = 4 + static_cast<int>(rng() % 37);
    const unsigned wallPercent = 10 + rng() % 35;
    const unsigned bluePercent = rng() % 15;
    for (int y = 0; y < g.height; ++y) {
        std::string row;
        for (int x = 0; x < g.width; ++x) {
            const unsigned r = rng() % 100;
            char c = '0';
            if (r < wallPercent) c = (rng() % 8 == 0) ? '5' + static_cast<char>(rng() % 5) : '1';
            else if (r < wallPercent + bluePercent) c = '2';
            else if (r % 7 == 0) c = '3' + static_cast<char>(rng() % 2);
            row += c;
        }
        g.rows.push_back(row);
    }
    return g;
}

bool SearchWalkable(const AStar& grid, long long x, long long y) {
    const int t = grid.BlockTypeAt(x, y);
    return t >= 0 && t != 1 && t <= 4;
}

// Cells the search can reach from start with its own moves (straight steps, and diagonal steps whose
// two cells beyond the neighbour are walkable), found independently by a breadth-first walk.
bool Reachable(const AStar& grid, MapCell start, MapCell end) {
    std::vector<char> seen(static_cast<std::size_t>(grid.CellLen()), 0);
    std::deque<MapCell> queue{start};
    seen[static_cast<std::size_t>(grid.GetIdx(start))] = 1;
    while (!queue.empty()) {
        const MapCell c = queue.front();
        queue.pop_front();
        if (c == end) return true;
        for (std::size_t d = 0; d < 8; ++d) {
            const MapCell step = AStar::DIR_NORMALS[d];
            const MapCell n = c + step;
            if (!SearchWalkable(grid, n._x, n._y)) continue;
            if (d >= 4 && (!SearchWalkable(grid, n._x + step._x, n._y) || !SearchWalkable(grid, n._x, n._y + step._y))) continue;
            char& s = seen[static_cast<std::size_t>(grid.GetIdx(n))];
            if (s) continue;
            s = 1;
            queue.push_back(n);
        }
    }
    return false;
}

MapCell RandomRunFreeCell(const AStar& grid, std::mt19937& rng) {
    for (int tries = 0; tries < 1000; ++tries) {
        const MapCell c{static_cast<int>(rng() % grid.Width()), static_cast<int>(rng() % grid.Height())};
        if (!grid.IsBlock(c._x, c._y, SeekStatus::run)) return c;
    }
    return MapCell{-1, -1};
}

void CheckPath(const AStar& grid, MapCell start, MapCell end, const std::vector<MapCell>& path) {
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), end);
    MapCell from = start;
    for (const MapCell& c : path) {
        EXPECT_FALSE(grid.IsBlock(c._x, c._y, SeekStatus::run)) << c._x << "," << c._y;
        EXPECT_FALSE(c == from);
        // Shortcut legs are free for automatic movement; single steps leave a cell that may be blue, which
        // only the steering rule allows, so the steering rule holds for every leg.
        EXPECT_TRUE(grid.IsThrough(from, c, SeekStatus::run))
            << from._x << "," << from._y << " -> " << c._x << "," << c._y;
        from = c;
    }
}

TEST(PathProperties, RandomGrids) {
    std::mt19937 rng(20261223);
    int found = 0, none = 0;
    for (int g = 0; g < 300; ++g) {
        const RandomGrid rg = MakeGrid(rng);
        AStar& grid = LoadRows(rg.rows);
        for (int q = 0; q < 6; ++q) {
            const MapCell start = RandomRunFreeCell(grid, rng);
            const MapCell end = RandomRunFreeCell(grid, rng);
            if (start._x < 0 || end._x < 0 || start == end) continue;
            SCOPED_TRACE(testing::Message() << "grid " << g << " from " << start._x << "," << start._y << " to "
                                            << end._x << "," << end._y);
            const auto* result = grid.GetPath(start, end, SeekStatus::auto_run);
            const bool direct = grid.IsThrough(start, end, SeekStatus::auto_run);
            const bool reachable = Reachable(grid, start, end);
            ASSERT_EQ(result != nullptr, direct || reachable);
            if (result == nullptr) {
                ++none;
                continue;
            }
            ++found;
            const std::vector<MapCell> first = *result;
            CheckPath(grid, start, end, first);
            // Another search in between must not change the answer.
            const MapCell other = RandomRunFreeCell(grid, rng);
            grid.GetPath(end, other, SeekStatus::run);
            const auto* again = grid.GetPath(start, end, SeekStatus::run);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(*again, first);
        }
    }
    // The generator must exercise both outcomes.
    EXPECT_GT(found, 300);
    EXPECT_GT(none, 50);
}

TEST(PathProperties, EnclosedGoalsInRandomGridsYieldNothing) {
    std::mt19937 rng(77);
    for (int g = 0; g < 150; ++g) {
        RandomGrid rg = MakeGrid(rng);
        const int gx = 1 + static_cast<int>(rng() % (rg.width - 2));
        const int gy = 1 + static_cast<int>(rng() % (rg.height - 2));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) rg.rows[gy + dy][gx + dx] = '1';
            }
        }
        rg.rows[gy][gx] = '0';
        AStar& grid = LoadRows(rg.rows);
        const MapCell goal{gx, gy};
        for (int q = 0; q < 4; ++q) {
            const MapCell start = RandomRunFreeCell(grid, rng);
            if (start._x < 0 || start == goal) continue;
            EXPECT_EQ(grid.GetPath(start, goal, SeekStatus::run), nullptr) << g;
        }
    }
}

TEST(PathProperties, SameGridAndQueryGiveTheSameAnswerAfterReload) {
    std::mt19937 rng(5);
    for (int g = 0; g < 40; ++g) {
        const RandomGrid rg = MakeGrid(rng);
        AStar& grid = LoadRows(rg.rows);
        const MapCell start = RandomRunFreeCell(grid, rng);
        const MapCell end = RandomRunFreeCell(grid, rng);
        if (start._x < 0 || end._x < 0) continue;
        const auto* first = grid.GetPath(start, end, SeekStatus::run);
        const std::vector<MapCell> copy = first ? *first : std::vector<MapCell>{};
        const bool had = first != nullptr;
        // A different grid in between, then the same one again.
        LoadRows(MakeGrid(rng).rows);
        grid.GetPath(MapCell{0, 0}, MapCell{3, 3}, SeekStatus::run);
        LoadRows(rg.rows);
        const auto* second = grid.GetPath(start, end, SeekStatus::run);
        ASSERT_EQ(second != nullptr, had);
        if (had) {
            EXPECT_EQ(*second, copy);
        }
    }
}

}  // namespace
}  // namespace vorn
