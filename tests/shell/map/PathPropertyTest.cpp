// Properties of the search on many random, maze and room grids, checked against an oracle of this file's
// own: a Dijkstra over the eight steps (a diagonal only past two walkable corner cells) says whether a route
// exists, and a geometric cell walk says which cells each leg of a route touches. Starts and goals are
// drawn from every cell, walls and blue cells included.
#include "MapTestGrid.h"
#include "MazeCarving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <set>
#include <utility>

namespace vorn {
namespace {

using test::LoadRows;
using Rows = std::vector<std::string>;

// ---- grids ----

Rows Filled(int width, int height, char c) { return Rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), c)); }

char& At(Rows& rows, int x, int y) { return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }

// Walls, blue cells, safe and hiding cells and end markers (5 and above) at random.
Rows RandomGrid(std::mt19937& rng) {
    const int width = 4 + static_cast<int>(rng() % 33);
    const int height = 4 + static_cast<int>(rng() % 33);
    const unsigned wallPercent = 10 + rng() % 35;
    const unsigned bluePercent = rng() % 15;
    Rows rows = Filled(width, height, '0');
    for (std::string& row : rows) {
        for (char& c : row) {
            const unsigned r = rng() % 100;
            if (r < wallPercent) c = (rng() % 8 == 0) ? static_cast<char>('5' + rng() % 11) : '1';
            else if (r < wallPercent + bluePercent) c = '2';
            else if (r % 7 == 0) c = static_cast<char>('3' + rng() % 2);
        }
    }
    return rows;
}

// A maze carved on the odd cells, with a few extra openings (loops) and a few corridor cells blocked.
Rows MazeGrid(std::mt19937& rng) {
    const int width = 5 + 2 * static_cast<int>(rng() % 17);
    const int height = 5 + 2 * static_cast<int>(rng() % 17);
    Rows rows = Filled(width, height, '1');
    test::CarveMaze(width, height, rng, [&](int x, int y) -> char& { return At(rows, x, y); });
    const int changes = static_cast<int>(rng() % 6);
    for (int i = 0; i < changes; ++i) {
        const int x = 1 + static_cast<int>(rng() % static_cast<unsigned>(width - 2));
        const int y = 1 + static_cast<int>(rng() % static_cast<unsigned>(height - 2));
        At(rows, x, y) = (i % 2 == 0) ? '0' : (rng() % 2 ? '1' : '2');
    }
    return rows;
}

// Rooms split by walls. Each wall piece between two crossings has a door of one or two cells, or a
// pocket that only a diagonal squeeze between two blocked cells would reach from either side, or nothing;
// some rooms hold a pillar.
Rows RoomGrid(std::mt19937& rng) {
    const int width = 8 + static_cast<int>(rng() % 29);
    const int height = 8 + static_cast<int>(rng() % 29);
    Rows rows = Filled(width, height, '0');
    std::vector<int> columns{-1}, lines{-1};
    for (int x = 3 + static_cast<int>(rng() % 4); x < width - 2; x += 3 + static_cast<int>(rng() % 6)) columns.push_back(x);
    for (int y = 3 + static_cast<int>(rng() % 4); y < height - 2; y += 3 + static_cast<int>(rng() % 6)) lines.push_back(y);
    columns.push_back(width);
    lines.push_back(height);
    // Cell i along a wall at `at`: (at, i) for a vertical wall, (i, at) for a horizontal one.
    auto cell = [&](bool vertical, int at, int i) -> char& { return vertical ? At(rows, at, i) : At(rows, i, at); };
    auto walls = [&](bool vertical, const std::vector<int>& mine, const std::vector<int>& crossing, int length) {
        for (std::size_t w = 1; w + 1 < mine.size(); ++w) {
            for (int i = 0; i < length; ++i) cell(vertical, mine[w], i) = '1';
        }
        for (std::size_t w = 1; w + 1 < mine.size(); ++w) {
            for (std::size_t c = 0; c + 1 < crossing.size(); ++c) {
                const int from = crossing[c] + 1;
                const int to = crossing[c + 1] - 1;
                if (to - from < 1) continue;
                const int door = from + static_cast<int>(rng() % static_cast<unsigned>(to - from));
                const unsigned kind = rng() % 10;  // 0-4 a door, 5-6 a wide door, 7-8 a pocket, 9 closed
                if (kind <= 6) cell(vertical, mine[w], door) = '0';
                if (kind == 5 || kind == 6) cell(vertical, mine[w], door + 1) = '0';
                if (kind == 7 || kind == 8) {
                    cell(vertical, mine[w], door) = '0';
                    cell(vertical, mine[w] - 1, door) = '1';
                    cell(vertical, mine[w] + 1, door) = '1';
                }
            }
        }
    };
    walls(true, columns, lines, height);
    walls(false, lines, columns, width);
    const int pillars = static_cast<int>(rng() % 4);
    for (int i = 0; i < pillars; ++i) {
        At(rows, 1 + static_cast<int>(rng() % static_cast<unsigned>(width - 2)),
           1 + static_cast<int>(rng() % static_cast<unsigned>(height - 2))) = rng() % 3 ? '1' : '2';
    }
    return rows;
}

// ---- oracle ----

struct Oracle {
    const Rows& rows;
    int width() const { return static_cast<int>(rows[0].size()); }
    int height() const { return static_cast<int>(rows.size()); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    int Type(int x, int y) const { return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] & 0xF; }
    // Cells a route may enter: every type but walls (1) and end markers (5 and above).
    bool Walkable(int x, int y) const { return Inside(x, y) && Type(x, y) != 1 && Type(x, y) <= 4; }
    bool FreeFor(int x, int y, SeekStatus mode) const {
        if (!Inside(x, y)) return false;
        const int t = Type(x, y);
        if (mode == SeekStatus::run) return t == 0 || (t >= 2 && t <= 4);
        return t == 0 || t == 3 || t == 4;
    }

    // Whether a route of single steps leads from start to goal.
    bool RouteExists(MapCell start, MapCell goal) const {
        if (start == goal || !Walkable(goal._x, goal._y)) return false;
        std::vector<double> dist(static_cast<std::size_t>(width() * height()), std::numeric_limits<double>::infinity());
        using Item = std::pair<double, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        const int s = start._x + start._y * width();
        dist[static_cast<std::size_t>(s)] = 0;
        open.emplace(0, s);
        while (!open.empty()) {
            const auto [d, c] = open.top();
            open.pop();
            if (d > dist[static_cast<std::size_t>(c)]) continue;
            const int x = c % width();
            const int y = c / width();
            if (x == goal._x && y == goal._y) return true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || !Walkable(x + dx, y + dy)) continue;
                    if (dx != 0 && dy != 0 && (!Walkable(x + dx, y) || !Walkable(x, y + dy))) continue;
                    const double nd = d + ((dx != 0 && dy != 0) ? std::sqrt(2.0) : 1.0);
                    const int n = (x + dx) + (y + dy) * width();
                    if (nd < dist[static_cast<std::size_t>(n)]) {
                        dist[static_cast<std::size_t>(n)] = nd;
                        open.emplace(nd, n);
                    }
                }
            }
        }
        return false;
    }

    // The cells whose closed square the segment between the centres of a and b meets (in half-cell units,
    // exact): a cell is missed only when its four corners all lie strictly on one side of the line.
    static std::vector<MapCell> Touched(MapCell a, MapCell b) {
        const long long ax = 2LL * a._x + 1, ay = 2LL * a._y + 1;
        const long long ux = 2LL * (b._x - a._x), uy = 2LL * (b._y - a._y);
        std::vector<MapCell> cells;
        for (int y = std::min(a._y, b._y); y <= std::max(a._y, b._y); ++y) {
            for (int x = std::min(a._x, b._x); x <= std::max(a._x, b._x); ++x) {
                int below = 0, above = 0;
                for (const auto [cx, cy] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}}) {
                    const long long side = ux * (2LL * y + cy - ay) - uy * (2LL * x + cx - ax);
                    below += side < 0;
                    above += side > 0;
                }
                if (below < 4 && above < 4) cells.push_back(MapCell{x, y});
            }
        }
        return cells;
    }

    // The start is always tested, the end never (a line from a cell to itself tests that cell).
    bool LineFree(MapCell a, MapCell b, SeekStatus mode) const {
        if (!FreeFor(a._x, a._y, mode)) return false;
        for (const MapCell& c : Touched(a, b)) {
            if (!(c == b) && !FreeFor(c._x, c._y, mode)) return false;
        }
        return true;
    }
};

// ---- checks ----

std::string Where(MapCell a, MapCell b) {
    return "(" + std::to_string(a._x) + "," + std::to_string(a._y) + ") -> (" + std::to_string(b._x) + "," + std::to_string(b._y) + ")";
}

// Every leg ends on a walkable cell. A single step passes diagonally only between two walkable corner
// cells; a longer leg is a straight line whose touched cells before its end are all free for automatic
// movement. So no route enters, crosses or squeezes past a blocked cell.
void CheckRoute(const Oracle& oracle, MapCell start, MapCell goal, const std::vector<MapCell>& route) {
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back(), goal);
    std::set<std::pair<int, int>> seen{{start._x, start._y}};
    MapCell from = start;
    for (const MapCell& to : route) {
        SCOPED_TRACE(Where(from, to));
        EXPECT_TRUE(seen.insert({to._x, to._y}).second) << "a cell visited twice";
        EXPECT_TRUE(oracle.Walkable(to._x, to._y));
        const int dx = to._x - from._x;
        const int dy = to._y - from._y;
        if (std::max(std::abs(dx), std::abs(dy)) == 1) {
            if (dx != 0 && dy != 0) {
                EXPECT_TRUE(oracle.Walkable(from._x + dx, from._y) && oracle.Walkable(from._x, from._y + dy));
            }
        } else {
            EXPECT_TRUE(oracle.LineFree(from, to, SeekStatus::auto_run));
        }
        from = to;
    }
}

MapCell AnyCell(const Oracle& oracle, std::mt19937& rng) {
    return MapCell{static_cast<int>(rng() % static_cast<unsigned>(oracle.width())),
                   static_cast<int>(rng() % static_cast<unsigned>(oracle.height()))};
}

struct Tally {
    int found = 0, none = 0, wallGoals = 0, lines = 0;
};

void CheckGrid(const Rows& rows, std::mt19937& rng, Tally& tally) {
    const Oracle oracle{rows};
    AStar& grid = LoadRows(rows);
    for (int q = 0; q < 8; ++q) {
        const MapCell start = AnyCell(oracle, rng);
        const MapCell goal = AnyCell(oracle, rng);
        SCOPED_TRACE(Where(start, goal));
        const auto* result = grid.GetPath(start, goal, q % 2 ? SeekStatus::run : SeekStatus::auto_run);
        const bool exists = oracle.RouteExists(start, goal);
        ASSERT_EQ(result != nullptr, exists);
        EXPECT_EQ(grid.IsReachable(start, goal), exists || (start == goal && oracle.Walkable(goal._x, goal._y)));
        if (!oracle.Walkable(goal._x, goal._y)) ++tally.wallGoals;
        if (result == nullptr) {
            ++tally.none;
            continue;
        }
        ++tally.found;
        const std::vector<MapCell> route = *result;
        CheckRoute(oracle, start, goal, route);
        // Another search in between leaves nothing behind that changes the answer.
        grid.GetPath(goal, AnyCell(oracle, rng), SeekStatus::run);
        const auto* again = grid.GetPath(start, goal, SeekStatus::run);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(*again, route);
    }
    for (int q = 0; q < 8; ++q) {
        const MapCell a = AnyCell(oracle, rng);
        const MapCell b = AnyCell(oracle, rng);
        const SeekStatus mode = q % 2 ? SeekStatus::run : SeekStatus::auto_run;
        EXPECT_EQ(grid.IsThrough(a, b, mode), oracle.LineFree(a, b, mode)) << Where(a, b) << " mode " << static_cast<int>(mode);
        ++tally.lines;
    }
}

TEST(PathProperties, RoutesMatchTheOracleOnRandomMazeAndRoomGrids) {
    std::mt19937 rng(20261225);
    const std::pair<const char*, Rows (*)(std::mt19937&)> kinds[] = {
        {"random", &RandomGrid}, {"maze", &MazeGrid}, {"rooms", &RoomGrid}};
    for (const auto& [name, make] : kinds) {
        Tally tally;
        for (int g = 0; g < 180; ++g) {
            const Rows rows = make(rng);
            SCOPED_TRACE(testing::Message() << name << " grid " << g << "\n" << test::GridText(rows));
            CheckGrid(rows, rng, tally);
            if (testing::Test::HasFatalFailure()) return;
        }
        // Each kind must exercise both outcomes and goals in walls.
        SCOPED_TRACE(name);
        EXPECT_GT(tally.found, 300);
        EXPECT_GT(tally.none, 100);
        EXPECT_GT(tally.wallGoals, 50);
    }
}

TEST(PathProperties, EnclosedGoalsYieldNothing) {
    std::mt19937 rng(77);
    for (int g = 0; g < 100; ++g) {
        Rows rows = RandomGrid(rng);
        const Oracle oracle{rows};
        const int gx = 1 + static_cast<int>(rng() % static_cast<unsigned>(oracle.width() - 2));
        const int gy = 1 + static_cast<int>(rng() % static_cast<unsigned>(oracle.height() - 2));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) At(rows, gx + dx, gy + dy) = (dx != 0 || dy != 0) ? '1' : '0';
        }
        AStar& grid = LoadRows(rows);
        for (int q = 0; q < 4; ++q) {
            const MapCell start = AnyCell(oracle, rng);
            if (std::abs(start._x - gx) <= 1 && std::abs(start._y - gy) <= 1) continue;
            EXPECT_EQ(grid.GetPath(start, MapCell{gx, gy}, SeekStatus::run), nullptr) << g;
        }
    }
}

TEST(PathProperties, SameGridAndQueryGiveTheSameAnswerAfterReload) {
    std::mt19937 rng(5);
    for (int g = 0; g < 40; ++g) {
        const Rows rows = RoomGrid(rng);
        const Oracle oracle{rows};
        AStar& grid = LoadRows(rows);
        const MapCell start = AnyCell(oracle, rng);
        const MapCell end = AnyCell(oracle, rng);
        const auto* first = grid.GetPath(start, end, SeekStatus::run);
        const std::vector<MapCell> copy = first ? *first : std::vector<MapCell>{};
        // A different grid in between, then the same one again.
        LoadRows(MazeGrid(rng));
        grid.GetPath(MapCell{1, 1}, MapCell{3, 3}, SeekStatus::run);
        LoadRows(rows);
        const auto* second = grid.GetPath(start, end, SeekStatus::run);
        ASSERT_EQ(second != nullptr, first != nullptr);
        if (second != nullptr) {
            EXPECT_EQ(*second, copy);
        }
    }
}

}  // namespace
}  // namespace vorn
