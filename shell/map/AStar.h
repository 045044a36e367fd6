#pragma once
// The walk grid of the current map and the path finder over it. The game's scripts are its only users
// (through the native "astar" module). This class and the module use nothing of the engine but its
// header-only value types, so the same sources also build the stand-alone Lua module astar.so.
#include "engine/core/Math.h"
#include "shell/common/Singleton.h"
#include "shell/map/BlockType.h"
#include "shell/map/MapCell.h"
#include "shell/map/PathNode.h"
#include "shell/map/SeekStatus.h"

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
};

class AStar : public Singleton<AStar> {
public:
    static constexpr float CELL_SIZE = 0.5f;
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
    // Parses grid text directly; on failure logs, keeps the previous grid, and gives the log line in error.
    bool LoadText(std::string_view text, int mapId, std::string* error = nullptr);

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
    bool IsThrough(const MapCell& start, const MapCell& end, SeekStatus seekStatus) const;
    MapCell GetNearestDisBlockPos(const MapCell& cell, SeekStatus seekStatus) const;
    engine::Vector3 GetNearestDisBlockPos(const engine::Vector3& pos, SeekStatus seekStatus) const;
    engine::Vector3 GetNearestDisBlockPos(int x, int z, SeekStatus seekStatus) const;
    engine::Vector3 GetNearestDisBlockPos(int index, SeekStatus seekStatus) const;
    engine::Vector3 GetRandomDisBlockPos();
    MapCell GetJoystickPath(int startX, int startY, const MapCell& dir) const;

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
        return node._visit == _searchId ? node._status : PathNodeStatus::none;
    }
    bool Search(int startIdx, int endIdx, const MapCell& end);

    int _width = 0;
    int _height = 0;
    std::vector<MapCell> _cells;
    // The cells' block types, packed for the searches and framed by PAD cells of BORDER_TYPE on every side,
    // so the searches can step next to and beyond a cell without testing the grid's bounds.
    static constexpr int PAD = 2;
    static constexpr std::uint8_t BORDER_TYPE = 15;  // blocked for every mode
    std::vector<std::uint8_t> _padded;
    int _paddedWidth = 0;
    long long PaddedIndex(long long x, long long y) const { return (x + PAD) + (y + PAD) * _paddedWidth; }
    int _cellLen = 0;
    int _mapId = 0;
    std::string _resPath;

    std::vector<PathNode> nodeList;
    std::vector<int> arr;
    std::vector<MapCell> _path;
    // Stamp of the current search: a node whose stamp differs has status none, so a search does not need
    // to walk the whole table to reset it.
    std::uint32_t _searchId = 0;
    std::minstd_rand _random;
};

}  // namespace vorn
