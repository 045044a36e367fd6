// The path search, the straight-line test and the small searches around them.
#include "MapTestGrid.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using engine::Vector3;
using test::LoadRows;

std::vector<MapCell> Copy(const std::vector<MapCell>* path) { return path ? *path : std::vector<MapCell>{}; }

bool Contains(const std::vector<MapCell>& path, int x, int y) {
    for (const MapCell& c : path) {
        if (c._x == x && c._y == y) return true;
    }
    return false;
}

TEST(PathSearch, OpenSightGivesExactlyTheEnd) {
    AStar& grid = LoadRows({"00000", "00000", "00300", "00000"});
    const auto* path = grid.GetPath(MapCell{0, 0}, MapCell{4, 3}, SeekStatus::run);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->size(), 1u);
    EXPECT_EQ(path->front(), (MapCell{4, 3}));
}

TEST(PathSearch, NothingForTheSameCellOrCellsOutsideTheGrid) {
    AStar& grid = LoadRows({"000", "000"});
    EXPECT_EQ(grid.GetPath(MapCell{1, 1}, MapCell{1, 1}, SeekStatus::run), nullptr);
    EXPECT_EQ(grid.GetPath(MapCell{0, 0}, MapCell{3, 0}, SeekStatus::run), nullptr);
    EXPECT_EQ(grid.GetPath(MapCell{-1, 0}, MapCell{2, 1}, SeekStatus::run), nullptr);
    EXPECT_EQ(grid.GetPath(MapCell{0, 0}, MapCell{std::numeric_limits<int>::max(), 1}, SeekStatus::run), nullptr);
}

TEST(PathSearch, RouteAroundAWallCornerIsOnlyTurningPoints) {
    AStar& grid = LoadRows({
        "000000000",
        "000000000",
        "000011111",
        "000010000",
        "000010000",
        "000010000",
        "000000000",
    });
    const MapCell start{2, 4};
    const MapCell end{7, 4};
    const std::vector<MapCell> path = Copy(grid.GetPath(start, end, SeekStatus::run));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), end);
    EXPECT_LE(path.size(), 3u);
    MapCell from = start;
    for (const MapCell& c : path) {
        EXPECT_TRUE(grid.IsThrough(from, c, SeekStatus::auto_run)) << from._x << "," << from._y << " -> " << c._x << "," << c._y;
        from = c;
    }
    // Around the lower end of the wall, not the longer way over the top.
    EXPECT_GE(path.front()._y, 5);
}

// A red wall across the grid (rows 6 to 8) with a white door at its left end and a blue door in the middle.
std::vector<std::string> DoorGrid(int width) {
    std::vector<std::string> rows(15, std::string(static_cast<std::size_t>(width), '0'));
    for (int y = 6; y <= 8; ++y) {
        for (int x = 3; x < width; ++x) rows[y][x] = '1';
        rows[y][width / 2] = '2';
    }
    return rows;
}

bool UsesBlueDoor(const std::vector<MapCell>& path, int width) {
    return Contains(path, width / 2, 7) || Contains(path, width / 2, 8);
}

TEST(PathSearch, BlueCellsFarFromTheGoalCostTenMoreUnlessTheDetourIsDearer) {
    struct Case {
        int width;
        int goalRow;
        bool blueDoor;
        const char* why;
    };
    const Case cases[] = {
        {21, 13, false, "goal 5 or more from the door: the cheaper white-door detour wins"},
        {21, 10, true, "goal within 4 of the door: blue costs as open ground"},
        {41, 13, true, "the detour costs more than the penalty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AStar& grid = LoadRows(DoorGrid(c.width));
        const MapCell start{c.width / 2, 1};
        const MapCell end{c.width / 2, c.goalRow};
        const std::vector<MapCell> path = Copy(grid.GetPath(start, end, SeekStatus::auto_run));
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), end);
        EXPECT_EQ(UsesBlueDoor(path, c.width), c.blueDoor);
    }
}

TEST(PathSearch, EnclosedGoalYieldsNothing) {
    AStar& grid = LoadRows({
        "0000000",
        "0111110",
        "0100010",
        "0102010",
        "0100010",
        "0111110",
        "0000000",
    });
    EXPECT_EQ(grid.GetPath(MapCell{0, 0}, MapCell{3, 3}, SeekStatus::run), nullptr);
    EXPECT_EQ(grid.GetPath(MapCell{3, 3}, MapCell{0, 6}, SeekStatus::run), nullptr);
    // The search starts from a cell it would not enter: a wall start still finds its way out.
    EXPECT_NE(grid.GetPath(MapCell{1, 1}, MapCell{6, 6}, SeekStatus::run), nullptr);
}

TEST(PathSearch, NeverIntoAWallNorBetweenOrPastBlockedCorners) {
    struct Case {
        std::vector<std::string> rows;
        MapCell start, end;
        std::vector<MapCell> path;  // empty: no route
        const char* why;
    };
    const Case cases[] = {
        {{"00001"}, {0, 0}, {4, 0}, {}, "a goal in a wall, in straight sight"},
        {{"00000", "00001", "11110"}, {0, 0}, {4, 1}, {}, "a goal in a wall behind a turn"},
        {{"01", "10"}, {0, 0}, {1, 1}, {}, "a diagonal between two blocked cells"},
        {{"00", "10"}, {0, 0}, {1, 1}, {{1, 0}, {1, 1}}, "a diagonal past one blocked corner goes round it"},
        {{"000", "011", "000"}, {0, 0}, {2, 2}, {{0, 2}, {2, 2}}, "no corner of the wall is clipped"},
        {{"02", "20"}, {0, 0}, {1, 1}, {{1, 1}}, "blue corners may be passed by a step"},
        {{"100"}, {0, 0}, {2, 0}, {{1, 0}, {2, 0}}, "out of a wall start by a step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AStar& grid = LoadRows(c.rows);
        EXPECT_EQ(Copy(grid.GetPath(c.start, c.end, SeekStatus::auto_run)), c.path);
        EXPECT_EQ(grid.IsReachable(c.start, c.end), !c.path.empty());
    }
}

TEST(PathSearch, ABudgetSpentAnswersNothingAndIsLogged) {
    // A long wall with its only gap at the far end: the search must expand most of the grid.
    std::vector<std::string> rows(60, std::string(60, '0'));
    for (int x = 0; x < 59; ++x) rows[30][static_cast<std::size_t>(x)] = '1';
    AStar& grid = LoadRows(rows);
    EXPECT_EQ(grid.SearchBudget(), AStar::DEFAULT_SEARCH_BUDGET);
    ASSERT_NE(grid.GetPath(MapCell{2, 28}, MapCell{2, 32}, SeekStatus::run), nullptr);
    const long long needed = grid.LastSearchExpansions();
    EXPECT_GT(needed, 100);
    test::ErrorLog log;
    grid.SearchBudget(needed - 1);
    EXPECT_EQ(grid.GetPath(MapCell{2, 28}, MapCell{2, 32}, SeekStatus::run), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "path search gave up after " + std::to_string(needed - 1) + " cells: (2,28) -> (2,32)");
    grid.SearchBudget(needed);
    EXPECT_NE(grid.GetPath(MapCell{2, 28}, MapCell{2, 32}, SeekStatus::run), nullptr);
    grid.SearchBudget(0);  // no limit
    EXPECT_NE(grid.GetPath(MapCell{2, 28}, MapCell{2, 32}, SeekStatus::run), nullptr);
    // A loaded grid takes the host's budget again.
    LoadRows(rows);
    EXPECT_EQ(grid.SearchBudget(), AStar::DEFAULT_SEARCH_BUDGET);
}

TEST(PathSearch, UnreachableGoalsAreAnsweredWithoutASearch) {
    AStar& grid = LoadRows({
        "0000100",
        "0000100",
        "1111100",
        "0000000",
    });
    EXPECT_EQ(grid.GetPath(MapCell{0, 0}, MapCell{6, 3}, SeekStatus::run), nullptr);
    EXPECT_EQ(grid.LastSearchExpansions(), 0);
    EXPECT_FALSE(grid.IsReachable(MapCell{0, 0}, MapCell{6, 3}));
    EXPECT_TRUE(grid.IsReachable(MapCell{5, 0}, MapCell{0, 3}));
    EXPECT_FALSE(grid.IsReachable(MapCell{5, 0}, MapCell{4, 0}));   // a wall goal
    EXPECT_FALSE(grid.IsReachable(MapCell{0, 0}, MapCell{-1, 0}));  // outside
}

TEST(PathSearch, WorldFormClampsIntoTheGrid) {
    AStar& grid = LoadRows({"0000", "0110", "0000"});
    const auto* path = grid.GetPath(Vector3{-50, 0, -50}, Vector3{0.6f, 7, 1.3f}, SeekStatus::auto_run);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->back(), (MapCell{1, 2}));
}

TEST(PathSearch, NodeTableFollowsTheGridSize) {
    const std::vector<std::vector<std::string>> grids = {
        {"0000", "1110", "0000", "0111", "0000", "0000"},
        {"000000", "111110", "000000", "011111"},
        {"0000000000", "1111111110", "0000000000"},
    };
    for (const auto& rows : grids) {
        AStar& grid = LoadRows(rows);
        const MapCell end{0, grid.Height() - 1};
        const std::vector<MapCell> path = Copy(grid.GetPath(MapCell{0, 0}, end, SeekStatus::run));
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), end);
    }
}

TEST(StraightLine, TestsTheStartAndEveryTouchedCellBeforeTheEnd) {
    // The segment from the centre of (0,0) to the centre of (4,2) touches (0,0), (1,0), (1,1), (2,1), (3,1),
    // (3,2) and the end (4,2), which is not tested.
    struct Case {
        int wallX, wallY;
        bool through;
    };
    const Case cases[] = {{-1, -1, true}, {0, 0, false}, {1, 0, false}, {1, 1, false}, {2, 1, false},
                          {3, 1, false},  {3, 2, false}, {4, 2, true},  {2, 2, true},  {2, 0, true},
                          {0, 1, true},   {4, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wallX << "," << c.wallY);
        std::vector<std::string> rows(3, "00000");
        if (c.wallX >= 0) rows[c.wallY][c.wallX] = '1';
        AStar& grid = LoadRows(rows);
        EXPECT_EQ(grid.IsThrough(MapCell{0, 0}, MapCell{4, 2}, SeekStatus::run), c.through);
        // Backwards the same cells are touched; now (0,0) is the end, not tested, and (4,2) the start.
        const bool backwards = (c.through || (c.wallX == 0 && c.wallY == 0)) && !(c.wallX == 4 && c.wallY == 2);
        EXPECT_EQ(grid.IsThrough(MapCell{4, 2}, MapCell{0, 0}, SeekStatus::run), backwards);
        // The same walk transposed.
        std::vector<std::string> cols(5, "000");
        if (c.wallX >= 0) cols[c.wallX][c.wallY] = '1';
        LoadRows(cols);
        EXPECT_EQ(grid.IsThrough(MapCell{0, 0}, MapCell{2, 4}, SeekStatus::run), c.through);
    }
}

TEST(StraightLine, ALineThroughACornerTestsBothCellsBesideIt) {
    // (0,0) to (2,2) passes the corners between (0,0) and (1,1) and between (1,1) and (2,2).
    for (const MapCell wall : {MapCell{1, 0}, MapCell{0, 1}, MapCell{2, 1}, MapCell{1, 2}}) {
        std::vector<std::string> rows(3, "000");
        rows[static_cast<std::size_t>(wall._y)][static_cast<std::size_t>(wall._x)] = '1';
        AStar& grid = LoadRows(rows);
        EXPECT_FALSE(grid.IsThrough(MapCell{0, 0}, MapCell{2, 2}, SeekStatus::run)) << wall._x << "," << wall._y;
        EXPECT_TRUE(grid.IsThrough(MapCell{0, 0}, MapCell{2, 0}, SeekStatus::run) || wall._y == 0);
    }
}

TEST(StraightLine, ModesOutsideCellsAndDegenerateLines) {
    AStar& grid = LoadRows({"0200", "0000"});
    EXPECT_TRUE(grid.IsThrough(MapCell{0, 0}, MapCell{3, 0}, SeekStatus::run));
    EXPECT_FALSE(grid.IsThrough(MapCell{0, 0}, MapCell{3, 0}, SeekStatus::auto_run));
    EXPECT_FALSE(grid.IsThrough(MapCell{0, 0}, MapCell{3, 0}, static_cast<SeekStatus>(9)));
    EXPECT_TRUE(grid.IsThrough(MapCell{3, 1}, MapCell{4, 1}, SeekStatus::run));   // end outside, not tested
    EXPECT_FALSE(grid.IsThrough(MapCell{3, 1}, MapCell{9, 1}, SeekStatus::run));  // leaves the grid on the way
    EXPECT_FALSE(grid.IsThrough(MapCell{0, 0}, MapCell{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
                                SeekStatus::run));
    EXPECT_TRUE(grid.IsThrough(MapCell{0, 0}, MapCell{0, 0}, SeekStatus::run));
    EXPECT_FALSE(grid.IsThrough(MapCell{1, 0}, MapCell{1, 0}, SeekStatus::auto_run));
}

TEST(NearestFreeCell, FreeCellItselfOrTheFirstFreeNeighbourInStepOrder) {
    AStar& grid = LoadRows({
        "00000",
        "00000",
        "00100",
        "02100",
        "00000",
    });
    EXPECT_EQ(grid.GetNearestDisBlockPos(Vector3{0.1f, 0, 0.1f}, SeekStatus::run), AStar::GetVector3Pos(0, 0));
    // (2,2) is a wall; the step (0,1) hits the wall (2,3), the step (0,-1) finds (2,1) first.
    EXPECT_EQ(grid.GetNearestDisBlockPos(2, 2, SeekStatus::run), AStar::GetVector3Pos(2, 1));
    EXPECT_EQ(grid.GetNearestDisBlockPos(2 + 2 * 5, SeekStatus::run), AStar::GetVector3Pos(2, 1));
    // (2,3): (2,4) is free for both modes.
    EXPECT_EQ(grid.GetNearestDisBlockPos(MapCell{2, 3}, SeekStatus::auto_run), (MapCell{2, 4}));
    // A blue cell is already free when steering, not for automatic movement.
    EXPECT_EQ(grid.GetNearestDisBlockPos(MapCell{1, 3}, SeekStatus::run), (MapCell{1, 3}));
    EXPECT_EQ(grid.GetNearestDisBlockPos(MapCell{1, 3}, SeekStatus::auto_run), (MapCell{1, 4}));
    // A mode that does not exist finds nothing and answers the cell itself.
    EXPECT_EQ(grid.GetNearestDisBlockPos(MapCell{2, 2}, static_cast<SeekStatus>(5)), (MapCell{2, 2}));
}

TEST(NearestFreeCell, SearchesOutwardAlongTheEightStepsAndGivesUpWithTheCell) {
    AStar& grid = LoadRows({"1111111", "1111111", "1111111", "1111110"});
    // Only (6,3) is free: on the diagonal (1,1) from (3,0) at radius 3.
    EXPECT_EQ(grid.GetNearestDisBlockPos(MapCell{3, 0}, SeekStatus::run), (MapCell{6, 3}));
    // Not on any of the eight rays from (0,0): the cell itself comes back.
    EXPECT_EQ(grid.GetNearestDisBlockPos(MapCell{0, 0}, SeekStatus::run), (MapCell{0, 0}));
    // The random pick lands on the one free cell wherever it starts, or on its own cell.
    for (int i = 0; i < 20; ++i) {
        const Vector3 p = grid.GetRandomDisBlockPos();
        int x = 0, z = 0;
        grid.GetIdx(p, x, z);
        EXPECT_EQ(p, AStar::GetVector3Pos(x, z));
    }
    LoadRows({"1111", "1031", "1111"});
    for (int i = 0; i < 20; ++i) {
        const Vector3 p = grid.GetRandomDisBlockPos();
        EXPECT_FALSE(grid.IsBlock(p, SeekStatus::auto_run));
    }
}

TEST(JoystickPath, StepsUntilTheNextCellIsBlocked) {
    AStar& grid = LoadRows({"00010", "00200", "00000"});
    EXPECT_EQ(grid.GetJoystickPath(0, 0, MapCell{1, 0}), (MapCell{2, 0}));   // wall three cells away
    EXPECT_EQ(grid.GetJoystickPath(0, 1, MapCell{1, 0}), (MapCell{4, 1}));   // blue is free when steering
    EXPECT_EQ(grid.GetJoystickPath(2, 0, MapCell{1, 0}), (MapCell{2, 0}));   // first step blocked
    EXPECT_EQ(grid.GetJoystickPath(0, 0, MapCell{1, 1}), (MapCell{2, 2}));   // stops at the grid's edge
    EXPECT_EQ(grid.GetJoystickPath(1, 1, MapCell{0, 0}), (MapCell{1, 1}));   // zero direction
    EXPECT_EQ(grid.GetJoystickPath(0, 0, MapCell{std::numeric_limits<int>::max(), 0}), (MapCell{0, 0}));
}

}  // namespace
}  // namespace vorn
