// The walk grid: asset parsing, the coordinate mapping and the blocking rules.
#include "MapTestGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using engine::Vector3;
using test::ErrorLog;
using test::LoadRows;

TEST(WalkGrid, AssetCellsAreRowMajorLowFourBits) {
    AStar& grid = AStar::Instance();
    // Three columns by two rows: the first row holds 0, 1, 0 and the second 2, 3, 4. Cell (x, y)
    // is digit x + y * 3, so (2, 1) reads digit 5, a 4.
    ASSERT_TRUE(grid.LoadText("3,2,010234", 42));
    EXPECT_EQ(grid.Width(), 3);
    EXPECT_EQ(grid.Height(), 2);
    EXPECT_EQ(grid.CellLen(), 6);
    EXPECT_EQ(grid.MapId(), 42);
    EXPECT_EQ(grid.BlockTypeAt(0, 1), 2);
    EXPECT_EQ(grid.BlockTypeAt(2, 1), 4);
    EXPECT_EQ(grid.BlockTypeAt(1, 0), 1);
    // Only the low four bits count: 'A' (0x41) is type 1, 'D' (0x44) is type 4.
    ASSERT_TRUE(grid.LoadText("2,1,AD", 1));
    EXPECT_EQ(grid.BlockTypeAt(0, 0), 1);
    EXPECT_EQ(grid.BlockTypeAt(1, 0), 4);
}

TEST(WalkGrid, MalformedAssetsAreLoggedAndKeepThePreviousGrid) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // A matching product is not enough: -3 times -2 gives the 6 digits present and 0 times 5 gives
    // the 0 present, yet both are refused. 65536 squared is 2^32, which wraps to 0 in 32 bits. A
    // trailing newline counts as data, and a missing field is logged as empty text or length 0.
    const Case cases[] = {
        {"3,2,01023", "阻挡宽高和数据数不匹配! width:3 height:2 length: 5"},
        {"3,2,0102345", "阻挡宽高和数据数不匹配! width:3 height:2 length: 7"},
        {"3,2,010234\n", "阻挡宽高和数据数不匹配! width:3 height:2 length: 7"},
        {"3,2", "阻挡宽高和数据数不匹配! width:3 height:2 length: 0"},
        {"", "阻挡宽高和数据数不匹配! width: height: length: 0"},
        {"x,2,010234", "阻挡宽高和数据数不匹配! width:x height:2 length: 6"},
        {"3,2.0,010234", "阻挡宽高和数据数不匹配! width:3 height:2.0 length: 6"},
        {"-3,-2,010234", "阻挡宽高和数据数不匹配! width:-3 height:-2 length: 6"},
        {"0,5,", "阻挡宽高和数据数不匹配! width:0 height:5 length: 0"},
        {"99999999999,1,0", "阻挡宽高和数据数不匹配! width:99999999999 height:1 length: 1"},
        {"65536,65536,0", "阻挡宽高和数据数不匹配! width:65536 height:65536 length: 1"},
    };
    AStar& grid = AStar::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reloaded for each case so the checks below compare with a known grid: rows 0, 1 and 2, 0
        // under map id 7, while the refused load passes id 8.
        ASSERT_TRUE(grid.LoadText("2,2,0120", 7));
        ErrorLog log;
        const engine::Status refused = grid.LoadText(c.text, 8);
        EXPECT_FALSE(refused.ok());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], c.logged);
        EXPECT_EQ(refused.error(), c.logged);
        EXPECT_EQ(grid.Width(), 2);
        EXPECT_EQ(grid.MapId(), 7);
        EXPECT_EQ(grid.BlockTypeAt(1, 0), 1);
        EXPECT_EQ(grid.BlockTypeAt(0, 1), 2);
    }
}

TEST(WalkGrid, HostileFieldTextIsClippedInTheLog) {
    AStar& grid = AStar::Instance();
    ErrorLog log;
    // The bound is in bytes, since size() counts bytes, so the message's multibyte characters use
    // up part of the 120 as well.
    EXPECT_FALSE(grid.LoadText(std::string(5000, 'z') + "\n,1,0", 1));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_LT(log.lines[0].size(), 120u);
}

TEST(WalkGrid, GridsAboveTheCellLimitAreRefused) {
    AStar& grid = AStar::Instance();
    ASSERT_TRUE(grid.LoadText("1,1,0", 1));
    ErrorLog log;
    const int side = 4097;
    // The data has exactly 4097 * 4097 = 16785409 digits, matching the declared size, so a length
    // mismatch cannot be what causes the refusal.
    EXPECT_FALSE(grid.LoadText(std::to_string(side) + "," + std::to_string(side) + "," +
                                   std::string(static_cast<std::size_t>(side) * side, '0'),
                               2));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(grid.CellLen(), 1);
}

TEST(WalkGrid, MissingAssetIsLoggedAndKeepsThePreviousGrid) {
    AStar& grid = AStar::Instance();
    ASSERT_TRUE(grid.LoadText("2,1,00", 3));
    ErrorLog log;
    EXPECT_FALSE(grid.BlockLoadedCb(nullptr, 4));
    EXPECT_FALSE(grid.Load("Map/none", 4));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"找不到阻挡资源!", "找不到阻挡资源!"}));
    // The path follows the latest request even though it failed, while the map id and the cells
    // still belong to the last grid that loaded.
    EXPECT_EQ(grid.ResPath(), "Map/none");
    EXPECT_EQ(grid.MapId(), 3);
    EXPECT_EQ(grid.Width(), 2);
}

TEST(WalkGrid, WorldPositionsTruncateTowardZeroAndIgnoreHeight) {
    AStar& grid = LoadRows({"0000", "0000", "0000"});
    int x = -1, z = -1;
    // Cells are half a unit wide: 1.49 / 0.5 = 2.98 gives column 2 and 0.51 / 0.5 = 1.02 gives row
    // 1, so the index is 6.
    EXPECT_EQ(grid.GetIdx(Vector3{1.49f, 5, 0.51f}, x, z), 2 + 1 * 4);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(z, 1);
    struct Case {
        float wx, wz;
        int x, z;
    };
    // -0.2 / 0.5 = -0.4 truncates to 0, where rounding down would give -1. Positions beyond the
    // grid, infinities included, clamp to the nearest edge cell of the 4 by 3 grid, and NaN maps
    // to 0.
    const Case cases[] = {
        {0.74f, 0, 1, 0},    {-0.2f, 0, 0, 0},   {0.49f, 0.99f, 0, 1},
        {1.0f, 1.0f, 2, 2},  {-100, -100, 0, 0}, {100, 0.3f, 3, 0},
        {0.3f, 1e30f, 0, 2}, {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 3, 0},
        {std::nanf(""), std::nanf(""), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wx << "," << c.wz);
        EXPECT_EQ(grid.GetIdx(Vector3{c.wx, 0, c.wz}, x, z), c.x + c.z * 4);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(z, c.z);
    }
}

TEST(WalkGrid, CellCentresAndCorners) {
    // A centre lies half a cell past the lower corner: (2 + 0.5) * 0.5 = 1.25 and (3 + 0.5) * 0.5
    // = 1.75.
    EXPECT_EQ(AStar::GetVector3Pos(2, 3), (Vector3{1.25f, 0, 1.75f}));
    // The arguments are column, row and height. Corners run around the cell from low x, low z,
    // through high x, to high x, high z and back to low x, so neighbours in the array share an
    // edge.
    const auto corners = AStar::GetVector3Positions(1, 2, 3);
    EXPECT_EQ(corners[0], (Vector3{0.5f, 3, 1.0f}));
    EXPECT_EQ(corners[1], (Vector3{1.0f, 3, 1.0f}));
    EXPECT_EQ(corners[2], (Vector3{1.0f, 3, 1.5f}));
    EXPECT_EQ(corners[3], (Vector3{0.5f, 3, 1.5f}));
    EXPECT_EQ(AStar::GetIdxWidth(), 0.5f);
}

TEST(WalkGrid, BlockingTable) {
    // Types 0..6 against run, auto_run and a mode that does not exist.
    const bool run[] = {false, true, false, false, false, true, true};
    // The two modes differ only at type 2, which blocks automatic movement but not a run.
    const bool autoRun[] = {false, true, true, false, false, true, true};
    for (int t = 0; t < 7; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(AStar::IsBlock(static_cast<BlockType>(t), SeekStatus::run), run[t]);
        EXPECT_EQ(AStar::IsBlock(static_cast<BlockType>(t), SeekStatus::auto_run), autoRun[t]);
        // An unknown mode blocks even type 0, so a bad value never opens a cell.
        EXPECT_TRUE(AStar::IsBlock(static_cast<BlockType>(t), static_cast<SeekStatus>(2)));
        MapCell cell{0, 0};
        cell.blockType = t;
        // This overload judges the type carried by the cell itself; reading the loaded grid at (0,
        // 0) would give the same answer for every t.
        EXPECT_EQ(AStar::Instance().IsBlock(cell, SeekStatus::auto_run), autoRun[t]);
    }
    AStar& grid = LoadRows({"0123456"});
    for (int t = 0; t < 7; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(grid.IsBlock(t, 0, SeekStatus::run), run[t]);
        // The position is the centre of column t, for example 1.25 for t = 2, and the single row
        // makes column and type equal.
        EXPECT_EQ(grid.IsBlock(Vector3{t * 0.5f + 0.25f, 0, 0.25f}, SeekStatus::auto_run), autoRun[t]);
    }
}

TEST(WalkGrid, OutsideTheGridIsBlockedAndNeitherSafeNorHiding) {
    // The grid covers x from 0 to 1.5 and z from 0 to 1.0. Types 3 and 4 block neither mode, so a
    // blocked answer here can only come from lying outside.
    AStar& grid = LoadRows({"333", "444"});
    EXPECT_FALSE(grid.IsBlock(Vector3{1.49f, 0, 0.2f}, SeekStatus::run));
    EXPECT_TRUE(grid.IsBlock(Vector3{1.5f, 0, 0.2f}, SeekStatus::run));  // just beyond the right edge
    EXPECT_TRUE(grid.IsBlock(Vector3{0.2f, 0, 1.0f}, SeekStatus::run));
    EXPECT_TRUE(grid.IsBlock(Vector3{-0.6f, 0, 0.2f}, SeekStatus::run));
    // Unlike GetIdx, which turns NaN into cell 0, the blocking test treats it as outside.
    EXPECT_TRUE(grid.IsBlock(Vector3{std::nanf(""), 0, 0.2f}, SeekStatus::run));
    EXPECT_TRUE(grid.IsBlock(-1, 0, SeekStatus::run));
    EXPECT_TRUE(grid.IsBlock(3, 0, SeekStatus::run));
    EXPECT_TRUE(grid.IsBlock(0, 2, SeekStatus::run));
    EXPECT_TRUE(grid.IsSafetyArea(Vector3{1.2f, 9, 0.2f}));
    EXPECT_FALSE(grid.IsSafetyArea(Vector3{1.6f, 0, 0.2f}));
    // z = 0.7 falls in row 1, whose type 4 is a hiding place but not a safety area; type 3 is the
    // reverse.
    EXPECT_FALSE(grid.IsSafetyArea(Vector3{0.2f, 0, 0.7f}));
    EXPECT_TRUE(grid.IsHidingPlace(Vector3{0.2f, 0, 0.7f}));
    EXPECT_FALSE(grid.IsHidingPlace(Vector3{0.2f, 0, 1.2f}));
}

TEST(MapCellValue, ArithmeticAndComparisonUseCoordinatesOnly) {
    MapCell a{3, -4};
    a.blockType = 2;
    MapCell b{1, 2};
    b.blockType = 1;
    EXPECT_EQ((a + b)._x, 4);
    EXPECT_EQ((a + b)._y, -2);
    EXPECT_EQ((a - b)._y, -6);
    EXPECT_EQ((a * 3)._x, 9);
    // The result starts with type 0 instead of combining the operands' types 2 and 1.
    EXPECT_EQ((a + b).blockType, 0);
    MapCell c{3, -4};
    EXPECT_TRUE(a == c);
    EXPECT_TRUE(a != b);
    // Float coordinates truncate toward zero, so -1.7 becomes -1 and not -2.
    const MapCell f{2.9f, -1.7f};
    EXPECT_EQ(f._x, 2);
    EXPECT_EQ(f._y, -1);
    EXPECT_EQ(f.blockType, 0);
    // Values too large for an int saturate and NaN becomes 0; a plain cast of either would be
    // undefined behaviour.
    EXPECT_EQ((MapCell{1e20f, std::nanf("")})._x, std::numeric_limits<int>::max());
    EXPECT_EQ((MapCell{1e20f, std::nanf("")})._y, 0);
}

}  // namespace
}  // namespace vorn
