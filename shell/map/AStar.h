#pragma once
// The walk grid of the current map and the path finder over it. The game's scripts are its only users
// (through the native "astar" module). This class and the module use nothing of the engine but its
// header-only value types, so the same sources also build the stand-alone Lua module astar.so.
#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "shell/common/Singleton.h"
#include "shell/map/BlockType.h"
#include "shell/map/MapCell.h"
#include "shell/map/PathNode.h"
#include "shell/map/PriorityQueueB.h"
#include "shell/map/SeekStatus.h"
#include "shell/map/WalkRegions.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// What the grid needs from its surroundings: where errors are written and how a grid asset is read. The
// shell installs the engine log and the built-in resource store; the stand-alone module has neither.
struct AStarHost {
    void (*logError)(std::string_view message) = nullptr;
    // Reads the text asset at path into text; false when there is none.
    bool (*loadText)(const std::string& path, std::string& text) = nullptr;
    // The search budget for the grids loaded from now on (nullptr: AStar::DEFAULT_SEARCH_BUDGET).
    long long (*searchBudget)() = nullptr;
};

class AStar : public Singleton<AStar> {
public:
    static constexpr float CELL_SIZE = 0.5f;
    // Cells a search may expand before it gives up with nothing. A search expands each cell at most once, so
    // this never cuts one on a grid of up to this many cells, and bounds the time on larger grids.
    static constexpr long long DEFAULT_SEARCH_BUDGET = 4000000;
    // Neighbour steps: the first four straight, the last four diagonal.
    static constexpr std::array<MapCell, 8> DIR_NORMALS{
        MapCell{0, 1}, MapCell{0, -1}, MapCell{-1, 0}, MapCell{1, 0},
        MapCell{-1, 1}, MapCell{1, 1}, MapCell{-1, -1}, MapCell{1, -1}};

    static AStarHost& Host();

    // ---- grid ----
    int Width() const { return _width; }
    int Height() const { return _height; }
    int CellLen() const { return _cellLen; }
    int MapId() const { return _mapId; }
    const std::string& ResPath() const { return _resPath; }

    // Loads the grid asset at path through the host's store; a missing or malformed asset is logged and
    // the previous grid stays. True when the new grid was taken.
    bool Load(const std::string& path, int mapId);
    // Parses a loaded grid asset (nullptr: nothing was loaded).
    bool BlockLoadedCb(const std::string* text, int mapId);
    // Parses grid text directly; on failure logs, keeps the previous grid, and fails with the log line.
    engine::Status LoadText(std::string_view text, int mapId);

    // ---- coordinates ----
    // Cell index of a world position, clamped into the grid; x and z receive the clamped column and row.
    int GetIdx(const engine::Vector3& pos, int& x, int& z) const;
    int GetIdx(const MapCell& cell) const { return cell._x + cell._y * _width; }
    int GetIdx(int x, int z) const { return x + z * _width; }
    static engine::Vector3 GetVector3Pos(int x, int z);
    static std::array<engine::Vector3, 4> GetVector3Positions(int x, int z, int height);
    static float GetIdxWidth() { return CELL_SIZE; }

    // ---- walkability ----
    bool IsBlock(const engine::Vector3& pos, SeekStatus seekStatus) const;
    bool IsBlock(const MapCell& cell, SeekStatus seekStatus) const { return IsBlockType(cell.blockType, seekStatus); }
    bool IsBlock(int x, int y, SeekStatus seekStatus) const;
    static bool IsBlock(BlockType type, SeekStatus seekStatus) { return IsBlockType(static_cast<int>(type), seekStatus); }
    bool IsSafetyArea(const engine::Vector3& pos) const;
    bool IsHidingPlace(const engine::Vector3& pos) const;
    // Block type of grid cell (x, y), or -1 outside the grid.
    int BlockTypeAt(long long x, long long y) const;

    // ---- searches ----
    // The turning points from the first step to the end, or nullptr. The list is owned by this object and
    // rewritten by the next search.
    const std::vector<MapCell>* GetPath(const MapCell& start, const MapCell& end, SeekStatus seekStatus);
    const std::vector<MapCell>* GetPath(const engine::Vector3& start, const engine::Vector3& end, SeekStatus seekStatus);
    // True when the start cell and every cell the straight line between the two cell centres touches before
    // the end cell are free; the end cell itself is not tested.
    bool IsThrough(const MapCell& start, const MapCell& end, SeekStatus seekStatus) const;
    // True when GetPath can find a route from start to end (the end is walkable and connected to the start),
    // answered from the grid's regions without a search.
    bool IsReachable(const MapCell& start, const MapCell& end) const;
    MapCell GetNearestDisBlockPos(const MapCell& cell, SeekStatus seekStatus) const;
    engine::Vector3 GetNearestDisBlockPos(const engine::Vector3& pos, SeekStatus seekStatus) const;
    engine::Vector3 GetNearestDisBlockPos(int x, int z, SeekStatus seekStatus) const;
    engine::Vector3 GetNearestDisBlockPos(int index, SeekStatus seekStatus) const;
    engine::Vector3 GetRandomDisBlockPos();
    MapCell GetJoystickPath(int startX, int startY, const MapCell& dir) const;

    // Cells a search may expand before it answers nothing (at most 0: no limit). Taken from the host when a
    // grid is loaded.
    long long SearchBudget() const { return _searchBudget; }
    void SearchBudget(long long budget) { _searchBudget = budget; }
    // Cells the last search expanded (0 when it was answered without a search).
    long long LastSearchExpansions() const { return _lastExpansions; }

    // Seeds the random cell picker (the scripts may want repeatable picks).
    void SeedRandom(std::uint32_t seed) { _random.seed(seed); }

protected:
    friend class Singleton<AStar>;
    AStar();

private:
    static bool IsBlockType(int type, SeekStatus seekStatus);
    static bool IsFreeFor(int type, SeekStatus seekStatus);
    bool Inside(long long x, long long y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
    void LogError(std::string_view message) const;
    void PrepareSearch();
    PathNodeStatus StatusOf(const PathNode& node) const {
        if ((node._mark >> 1) != _searchId) return PathNodeStatus::none;
        return (node._mark & 1) != 0 ? PathNodeStatus::closed : PathNodeStatus::open;
    }
    bool Search(long long startAt, long long endAt, const MapCell& end);

    int _width = 0;
    int _height = 0;
    std::vector<MapCell> _cells;
    // The cells' CellFlag bits, framed by PAD cells without any flag on every side, so the searches can step
    // next to a cell and walk lines without testing the grid's bounds.
    static constexpr int PAD = 1;
    std::vector<std::uint8_t> _flags;
    int _paddedWidth = 0;
    long long PaddedIndex(long long x, long long y) const { return (x + PAD) + (y + PAD) * _paddedWidth; }
    MapCell CellAt(long long at) const {
        return _cells[static_cast<std::size_t>((at % _paddedWidth - PAD) + (at / _paddedWidth - PAD) * _width)];
    }
    WalkRegions _regions;
    int _cellLen = 0;
    int _mapId = 0;
    std::string _resPath;
    long long _searchBudget = DEFAULT_SEARCH_BUDGET;
    long long _lastExpansions = 0;

    // Node table over the padded cells, heap storage and result list, kept between searches.
    std::vector<PathNode> nodeList;
    std::vector<OpenEntry> arr;
    std::vector<MapCell> _path;
    // Stamp of the current search (see PathNode::_mark).
    std::uint32_t _searchId = 0;
    std::minstd_rand _random;
};

}  // namespace vorn
