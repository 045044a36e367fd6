#include "shell/map/AStar.h"

#include "shell/map/GridAssetParser.h"
#include "shell/map/PriorityQueueB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

namespace vorn {
namespace {

constexpr float STRAIGHT_COST = 1.0f;
constexpr float DIAGONAL_COST = 1.414f;
constexpr float BLUE_PENALTY = 10.0f;
constexpr int BLUE_PENALTY_MIN_DISTANCE = 5;

void WriteToStderr(std::string_view message) {
    std::fprintf(stderr, "astar: %.*s\n", static_cast<int>(message.size()), message.data());
}

// World coordinate to column or row: truncation toward zero, saturated so that any float (NaN, huge)
// converts without undefined behaviour. NaN gives false.
bool WorldToCell(float w, long long& cell) {
    const double v = static_cast<double>(w) * 2.0;
    if (std::isnan(v)) return false;
    constexpr double kLimit = 4.0e18;
    cell = static_cast<long long>(std::clamp(v, -kLimit, kLimit));
    return true;
}

// The blocking rule per mode over the sixteen types a grid cell can hold.
constexpr bool kBlockedRun[16] = {false, true, false, false, false, true, true, true,
                                  true,  true, true,  true,  true,  true, true, true};
constexpr bool kBlockedAutoRun[16] = {false, true, true, false, false, true, true, true,
                                      true,  true, true, true,  true,  true, true, true};
constexpr bool kBlockedAll[16] = {true, true, true, true, true, true, true, true,
                                  true, true, true, true, true, true, true, true};

// Cells the search may enter: every type but walls and end markers (blue allowed).
constexpr bool kSearchWalkable[16] = {true,  false, true,  true,  true,  false, false, false,
                                      false, false, false, false, false, false, false, false};

const bool* BlockedTable(SeekStatus seekStatus) {
    switch (seekStatus) {
        case SeekStatus::run: return kBlockedRun;
        case SeekStatus::auto_run: return kBlockedAutoRun;
    }
    return kBlockedAll;
}

int ClampToInt(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }

float Manhattan(long long ax, long long ay, long long bx, long long by) {
    return static_cast<float>(std::llabs(bx - ax) + std::llabs(by - ay));
}

}  // namespace

AStarHost& AStar::Host() {
    static AStarHost host{&WriteToStderr, nullptr};
    return host;
}

AStar::AStar() : _random(std::random_device{}()) {}

void AStar::LogError(std::string_view message) const {
    if (auto log = Host().logError) log(message);
}

// ---- grid ----

bool AStar::Load(const std::string& path, int mapId) {
    _resPath = path;
    std::string text;
    const auto loader = Host().loadText;
    const bool found = loader != nullptr && loader(path, text);
    return BlockLoadedCb(found ? &text : nullptr, mapId);
}

bool AStar::BlockLoadedCb(const std::string* text, int mapId) {
    if (text == nullptr) {
        LogError("找不到阻挡资源!");
        return false;
    }
    return LoadText(*text, mapId);
}

bool AStar::LoadText(std::string_view text, int mapId, std::string* error) {
    GridAsset grid;
    std::string message;
    bool ok = GridAssetParser::Parse(text, grid, message);
    std::vector<MapCell> cells;
    std::vector<std::uint8_t> padded;
    const std::size_t paddedWidth = static_cast<std::size_t>(grid.width) + 2 * PAD;
    if (ok) {
        try {
            cells.resize(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
            padded.assign(paddedWidth * (static_cast<std::size_t>(grid.height) + 2 * PAD), BORDER_TYPE);
        } catch (const std::bad_alloc&) {
            message = "walk grid too large for memory: width:" + std::to_string(grid.width) +
                      " height:" + std::to_string(grid.height);
            ok = false;
        }
    }
    if (!ok) {
        LogError(message);
        if (error != nullptr) *error = message;
        return false;
    }
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width);
            MapCell& cell = cells[i];
            cell.blockType = static_cast<unsigned char>(grid.data[i]) & 0xF;
            padded[static_cast<std::size_t>(x + PAD) + static_cast<std::size_t>(y + PAD) * paddedWidth] =
                static_cast<std::uint8_t>(cell.blockType);
            cell._x = x;
            cell._y = y;
        }
    }
    _cellLen = grid.width * grid.height;
    _mapId = mapId;
    _cells = std::move(cells);
    _padded = std::move(padded);
    _paddedWidth = static_cast<int>(paddedWidth);
    _width = grid.width;
    _height = grid.height;
    return true;
}

// ---- coordinates ----

int AStar::GetIdx(const engine::Vector3& pos, int& x, int& z) const {
    long long column = 0;
    long long row = 0;
    if (!WorldToCell(pos.x, column)) column = 0;
    if (!WorldToCell(pos.z, row)) row = 0;
    if (_width <= 0 || _height <= 0) {
        // No grid loaded: every position maps to the first cell.
        x = 0;
        z = 0;
        return 0;
    }
    x = ClampToInt(column, 0, _width - 1);
    z = ClampToInt(row, 0, _height - 1);
    return x + z * _width;
}

engine::Vector3 AStar::GetVector3Pos(int x, int z) {
    return {CELL_SIZE * static_cast<float>(x) + CELL_SIZE / 2, 0, CELL_SIZE * static_cast<float>(z) + CELL_SIZE / 2};
}

std::array<engine::Vector3, 4> AStar::GetVector3Positions(int x, int z, int height) {
    const float h = static_cast<float>(height);
    const float x0 = CELL_SIZE * static_cast<float>(x);
    const float z0 = CELL_SIZE * static_cast<float>(z);
    return {engine::Vector3{x0, h, z0}, engine::Vector3{x0 + CELL_SIZE, h, z0},
            engine::Vector3{x0 + CELL_SIZE, h, z0 + CELL_SIZE}, engine::Vector3{x0, h, z0 + CELL_SIZE}};
}

// ---- walkability ----

bool AStar::IsBlockType(int type, SeekStatus seekStatus) {
    switch (seekStatus) {
        case SeekStatus::run: return type < 0 || type == 1 || type >= 5;
        case SeekStatus::auto_run: return !(type == 0 || type == 3 || type == 4);
    }
    return true;
}

bool AStar::IsFreeFor(int type, SeekStatus seekStatus) {
    if (seekStatus != SeekStatus::run && seekStatus != SeekStatus::auto_run) return false;
    return !IsBlockType(type, seekStatus);
}

int AStar::BlockTypeAt(long long x, long long y) const {
    if (!Inside(x, y)) return -1;
    return _padded[static_cast<std::size_t>(PaddedIndex(x, y))];
}

bool AStar::IsBlock(int x, int y, SeekStatus seekStatus) const {
    if (!Inside(x, y)) return true;
    return IsBlockType(BlockTypeAt(x, y), seekStatus);
}

bool AStar::IsBlock(const engine::Vector3& pos, SeekStatus seekStatus) const {
    long long column = 0;
    long long row = 0;
    if (!WorldToCell(pos.x, column) || !WorldToCell(pos.z, row) || !Inside(column, row)) return true;
    return IsBlockType(BlockTypeAt(column, row), seekStatus);
}

bool AStar::IsSafetyArea(const engine::Vector3& pos) const {
    long long column = 0;
    long long row = 0;
    if (!WorldToCell(pos.x, column) || !WorldToCell(pos.z, row)) return false;
    return BlockTypeAt(column, row) == static_cast<int>(BlockType::green);
}

bool AStar::IsHidingPlace(const engine::Vector3& pos) const {
    long long column = 0;
    long long row = 0;
    if (!WorldToCell(pos.x, column) || !WorldToCell(pos.z, row)) return false;
    return BlockTypeAt(column, row) == static_cast<int>(BlockType::grep);
}

// ---- straight line ----

bool AStar::IsThrough(const MapCell& start, const MapCell& end, SeekStatus seekStatus) const {
    // 64-bit arithmetic: the cells may come from scripts with any int values.
    long long x = start._x;
    long long y = start._y;
    const long long dx = static_cast<long long>(end._x) - x;
    const long long dy = static_cast<long long>(end._y) - y;
    const long long adx = std::llabs(dx);
    const long long ady = std::llabs(dy);
    const long long sx = dx > 0 ? 1 : -1;
    const long long sy = dy > 0 ? 1 : -1;
    // The rule as a table over the sixteen types a grid cell can hold: this loop is the search's hot path.
    const bool* blockedType = BlockedTable(seekStatus);
    if (!Inside(x, y)) return false;
    if (adx == 0 && ady == 0) {
        // Nothing to walk; the walk would never reach the end, so only the start itself is tested.
        return !blockedType[BlockTypeAt(x, y)];
    }
    // The walk moves at most one cell along each axis per step and the grid is framed by cells blocked for
    // every mode, so it stops on the frame before it could leave the padded table; and as every step
    // moves the major coordinate towards the end, it ends within the grid's size.
    const std::uint8_t* types = _padded.data();
    long long at = PaddedIndex(x, y);
    const long long stepX = sx;
    const long long stepY = sy * _paddedWidth;
    if (ady < adx) {
        long long error = 2 * ady - adx;
        for (;;) {
            if (blockedType[types[at]]) return false;
            if (error >= 0) at += stepY;
            x += sx;
            at += stepX;
            error += error < 0 ? 2 * ady : 2 * (ady - adx);
            if (x == end._x) return true;
        }
    }
    long long error = 2 * adx - ady;
    for (;;) {
        if (blockedType[types[at]]) return false;
        y += sy;
        at += stepY;
        if (error >= 0) at += stepX;
        error += error < 0 ? 2 * adx : 2 * (adx - ady);
        if (y == end._y) return true;
    }
}

// ---- path search ----

void AStar::PrepareSearch() {
    if (nodeList.size() != static_cast<std::size_t>(_cellLen)) {
        nodeList.assign(static_cast<std::size_t>(_cellLen), PathNode{});
        arr.assign(static_cast<std::size_t>(_cellLen) + 1, -1);
        _searchId = 0;
    }
    if (++_searchId == 0) {
        // The stamp wrapped around: reset every node once, then stamps start over.
        for (PathNode& node : nodeList) node._visit = 0;
        _searchId = 1;
    }
}

const std::vector<MapCell>* AStar::GetPath(const MapCell& start, const MapCell& end, SeekStatus /*seekStatus*/) {
    _path.clear();
    if (start == end) return nullptr;
    if (!Inside(start._x, start._y) || !Inside(end._x, end._y)) return nullptr;
    if (IsThrough(start, end, SeekStatus::auto_run)) {
        _path.push_back(end);
        return &_path;
    }
    PrepareSearch();
    if (!Search(GetIdx(start), GetIdx(end), end)) return nullptr;

    // Walk back from the end to the start (its own parent); g grows strictly along parents, so the walk
    // ends, and the bound only guards against a corrupted table.
    const PathNode* startNode = &nodeList[static_cast<std::size_t>(GetIdx(start))];
    const PathNode* node = &nodeList[static_cast<std::size_t>(GetIdx(end))];
    for (int guard = 0; node != startNode && guard < _cellLen; ++guard) {
        _path.push_back(node->_pos);
        node = node->_parent;
    }
    if (node != startNode) {
        _path.clear();
        return nullptr;
    }
    std::reverse(_path.begin(), _path.end());
    return &_path;
}

bool AStar::Search(int startIdx, int endIdx, const MapCell& end) {
    PathNode* nodes = nodeList.data();
    const std::uint8_t* types = _padded.data();
    PriorityQueueB heap(arr, JustMinFucDelegate{nodes});

    PathNode& startNode = nodes[startIdx];
    startNode._g = 0;
    startNode._parent = &startNode;
    startNode._pos = _cells[static_cast<std::size_t>(startIdx)];
    startNode._f = startNode._h = Manhattan(startNode._pos._x, startNode._pos._y, end._x, end._y);
    heap.Push(startIdx);

    bool found = false;
    while (heap.num > 0) {
        const int idx = heap.Pop();
        if (idx == -1) break;
        PathNode& node = nodes[idx];
        if (StatusOf(node) == PathNodeStatus::closed) continue;
        node._pos = _cells[static_cast<std::size_t>(idx)];
        if (idx == endIdx) {
            node._status = PathNodeStatus::closed;
            node._visit = _searchId;
            found = true;
            break;
        }
        const int x = node._pos._x;
        const int y = node._pos._y;
        PathNode& parent = *node._parent;
        // The frame of blocked cells around the grid answers "outside" for the neighbour and the cells beyond it.
        const long long at = PaddedIndex(x, y);
        for (std::size_t d = 0; d < DIR_NORMALS.size(); ++d) {
            const int dx = DIR_NORMALS[d]._x;
            const int dy = DIR_NORMALS[d]._y;
            const long long rowStep = static_cast<long long>(dy) * _paddedWidth;
            const long long nAt = at + dx + rowStep;
            if (!kSearchWalkable[types[nAt]]) continue;
            const bool diagonal = d >= 4;
            // The two cells one step beyond the neighbour along each axis of the step must be walkable.
            if (diagonal && (!kSearchWalkable[types[nAt + dx]] || !kSearchWalkable[types[nAt + rowStep]])) continue;
            const int nx = x + dx;
            const int ny = y + dy;

            const int nIdx = nx + ny * _width;
            PathNode& next = nodes[nIdx];
            const MapCell& nCell = _cells[static_cast<std::size_t>(nIdx)];
            const float toEnd = Manhattan(nx, ny, end._x, end._y);
            float candidate = node._g + (diagonal ? DIAGONAL_COST : STRAIGHT_COST);
            if (nCell.blockType == static_cast<int>(BlockType::blue) && toEnd >= BLUE_PENALTY_MIN_DISTANCE) {
                candidate += BLUE_PENALTY;
            }
            const PathNodeStatus status = StatusOf(next);
            const float known = status == PathNodeStatus::none ? std::numeric_limits<float>::max() : next._g;
            next._h = toEnd;

            // Reaching n from the parent in a straight line replaces the step when the line is free.
            PathNode* via = &node;
            float cost = candidate;
            if (IsThrough(parent._pos, nCell, SeekStatus::auto_run)) {
                const float ex = static_cast<float>(nx - parent._pos._x);
                const float ey = static_cast<float>(ny - parent._pos._y);
                via = &parent;
                cost = parent._g + std::sqrt(ex * ex + ey * ey);
            }
            if (cost < known) {
                next._parent = via;
                next._g = cost;
                next._f = next._g + next._h;
                heap.Push(nIdx);
                next._status = PathNodeStatus::open;
                next._visit = _searchId;
            }
        }
        node._status = PathNodeStatus::closed;
        node._visit = _searchId;
    }
    heap.Clear();
    return found;
}

const std::vector<MapCell>* AStar::GetPath(const engine::Vector3& start, const engine::Vector3& end, SeekStatus seekStatus) {
    int sx = 0, sz = 0, ex = 0, ez = 0;
    GetIdx(start, sx, sz);
    GetIdx(end, ex, ez);
    if (_cellLen == 0) {
        _path.clear();
        return nullptr;
    }
    return GetPath(MapCell{sx, sz}, MapCell{ex, ez}, seekStatus);
}

// ---- small searches ----

MapCell AStar::GetNearestDisBlockPos(const MapCell& cell, SeekStatus seekStatus) const {
    if (IsFreeFor(BlockTypeAt(cell._x, cell._y), seekStatus)) return cell;
    const int maxRadius = std::max(_width, _height) - 1;
    for (int r = 0; r <= maxRadius; ++r) {
        for (const MapCell& d : DIR_NORMALS) {
            const long long x = static_cast<long long>(cell._x) + static_cast<long long>(r) * d._x;
            const long long y = static_cast<long long>(cell._y) + static_cast<long long>(r) * d._y;
            if (Inside(x, y) && IsFreeFor(BlockTypeAt(x, y), seekStatus)) {
                return _cells[static_cast<std::size_t>(x + y * _width)];
            }
        }
    }
    return cell;
}

engine::Vector3 AStar::GetNearestDisBlockPos(const engine::Vector3& pos, SeekStatus seekStatus) const {
    int x = 0, z = 0;
    GetIdx(pos, x, z);
    return GetNearestDisBlockPos(x, z, seekStatus);
}

engine::Vector3 AStar::GetNearestDisBlockPos(int x, int z, SeekStatus seekStatus) const {
    const MapCell found = GetNearestDisBlockPos(MapCell{x, z}, seekStatus);
    return GetVector3Pos(found._x, found._y);
}

engine::Vector3 AStar::GetNearestDisBlockPos(int index, SeekStatus seekStatus) const {
    if (_cellLen <= 0) return GetVector3Pos(0, 0);
    // An index outside the grid is taken to the nearest end of it, as positions are.
    const int i = std::clamp(index, 0, _cellLen - 1);
    return GetNearestDisBlockPos(i % _width, i / _width, seekStatus);
}

engine::Vector3 AStar::GetRandomDisBlockPos() {
    if (_width <= 0 || _height <= 0) return GetVector3Pos(0, 0);
    const int x = std::uniform_int_distribution<int>(0, _width - 1)(_random);
    const int z = std::uniform_int_distribution<int>(0, _height - 1)(_random);
    const MapCell found = GetNearestDisBlockPos(MapCell{x, z}, SeekStatus::auto_run);
    return GetVector3Pos(found._x, found._y);
}

MapCell AStar::GetJoystickPath(int startX, int startY, const MapCell& dir) const {
    // A zero direction never reaches a blocked cell: the start is the answer.
    if (dir._x == 0 && dir._y == 0) return MapCell{startX, startY};
    long long x = startX;
    long long y = startY;
    // A non-zero step leaves the grid after at most its size in steps, and outside is blocked.
    for (;;) {
        const long long nx = x + dir._x;
        const long long ny = y + dir._y;
        if (!Inside(nx, ny) || IsBlockType(BlockTypeAt(nx, ny), SeekStatus::run)) break;
        x = nx;
        y = ny;
    }
    return MapCell{static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace vorn
