#include "shell/map/AStar.h"

#include "shell/map/GridAssetParser.h"
#include "shell/map/GridLine.h"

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

// The CellFlag bits of each of the sixteen types a grid cell can hold.
constexpr std::uint8_t FlagsOfType(int type) {
    std::uint8_t flags = 0;
    if (type == 0 || type == 2 || type == 3 || type == 4) flags |= CellFlag::run_free;
    if (type == 0 || type == 3 || type == 4) flags |= CellFlag::auto_run_free;
    if (type == 2) flags |= CellFlag::blue;
    return flags;
}

// The flag a mode's free cells carry; an unknown mode frees nothing.
std::uint8_t FreeMask(SeekStatus seekStatus) {
    switch (seekStatus) {
        case SeekStatus::run: return CellFlag::run_free;
        case SeekStatus::auto_run: return CellFlag::auto_run_free;
    }
    return 0;
}

int ClampToInt(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }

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
    return LoadText(*text, mapId).ok();
}

engine::Status AStar::LoadText(std::string_view text, int mapId) {
    const engine::Result<GridAsset> parsed = GridAssetParser::Parse(text);
    if (!parsed) {
        LogError(parsed.error());
        return engine::Fail(parsed.error());
    }
    const GridAsset& grid = *parsed;
    std::vector<MapCell> cells;
    std::vector<std::uint8_t> flags;
    const std::size_t paddedWidth = static_cast<std::size_t>(grid.width) + 2 * PAD;
    try {
        cells.resize(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
        flags.assign(paddedWidth * (static_cast<std::size_t>(grid.height) + 2 * PAD), 0);
    } catch (const std::bad_alloc&) {
        // Memory is the one failure of this load that only shows as an exception.
        const std::string message = "walk grid too large for memory: width:" + std::to_string(grid.width) +
                                    " height:" + std::to_string(grid.height);
        LogError(message);
        return engine::Fail(message);
    }
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width);
            MapCell& cell = cells[i];
            cell.blockType = static_cast<unsigned char>(grid.data[i]) & 0xF;
            flags[static_cast<std::size_t>(x + PAD) + static_cast<std::size_t>(y + PAD) * paddedWidth] =
                FlagsOfType(cell.blockType);
            cell._x = x;
            cell._y = y;
        }
    }
    _regions.Build(flags, static_cast<int>(paddedWidth), CellFlag::run_free);
    _cellLen = grid.width * grid.height;
    _mapId = mapId;
    _cells = std::move(cells);
    _flags = std::move(flags);
    _paddedWidth = static_cast<int>(paddedWidth);
    _width = grid.width;
    _height = grid.height;
    const auto budget = Host().searchBudget;
    _searchBudget = budget != nullptr ? budget() : DEFAULT_SEARCH_BUDGET;
    return {};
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
    return _cells[static_cast<std::size_t>(x + y * _width)].blockType;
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
    if (!Inside(start._x, start._y)) return false;
    // 64-bit steps: the end may come from scripts with any int values. The walk stops on the grid's frame,
    // within the grid's size in moves, however far away the end is.
    const long long dx = static_cast<long long>(end._x) - start._x;
    const long long dy = static_cast<long long>(end._y) - start._y;
    return GridLineFree(_flags.data(), FreeMask(seekStatus), PaddedIndex(start._x, start._y), dx, dy, _paddedWidth);
}

// ---- path search ----

bool AStar::IsReachable(const MapCell& start, const MapCell& end) const {
    if (!Inside(start._x, start._y) || !Inside(end._x, end._y)) return false;
    return _regions.Connected(PaddedIndex(start._x, start._y), PaddedIndex(end._x, end._y), _paddedWidth);
}

void AStar::PrepareSearch() {
    if (nodeList.size() != _flags.size()) {
        nodeList.assign(_flags.size(), PathNode{});
        arr.assign(static_cast<std::size_t>(_cellLen) + 1, OpenEntry{});
        _searchId = 0;
    }
    if (++_searchId >= (1u << 31)) {
        // The stamp ran out of its 31 bits: reset every node once, then stamps start over.
        for (PathNode& node : nodeList) node._mark = 0;
        _searchId = 1;
    }
}

const std::vector<MapCell>* AStar::GetPath(const MapCell& start, const MapCell& end, SeekStatus /*seekStatus*/) {
    _path.clear();
    _lastExpansions = 0;
    if (start == end) return nullptr;
    if (!Inside(start._x, start._y) || !Inside(end._x, end._y)) return nullptr;
    const long long startAt = PaddedIndex(start._x, start._y);
    const long long endAt = PaddedIndex(end._x, end._y);
    // A goal in a wall or in another region has no route: answered before any line or search, so a
    // route never ends inside a wall and an unreachable goal costs nothing.
    if (!_regions.Connected(startAt, endAt, _paddedWidth)) return nullptr;
    // The end is walkable for the search (blue included), so only the cells before it need the line rule.
    if (IsThrough(start, end, SeekStatus::auto_run)) {
        _path.push_back(_cells[static_cast<std::size_t>(GetIdx(end))]);
        return &_path;
    }
    PrepareSearch();
    if (!Search(startAt, endAt, end)) return nullptr;

    // Walk back from the end to the start (its own parent); g grows strictly along parents, so the walk
    // ends, and the bound only guards against a corrupted table.
    long long at = endAt;
    for (int guard = 0; at != startAt && guard < _cellLen; ++guard) {
        _path.push_back(CellAt(at));
        at = nodeList[static_cast<std::size_t>(at)]._parent;
    }
    if (at != startAt) {
        _path.clear();
        return nullptr;
    }
    std::reverse(_path.begin(), _path.end());
    return &_path;
}

bool AStar::Search(long long startAt, long long endAt, const MapCell& end) {
    PathNode* nodes = nodeList.data();
    const std::uint8_t* flags = _flags.data();
    const long long pw = _paddedWidth;
    const std::uint32_t openMark = _searchId << 1;
    const std::uint32_t closedMark = openMark | 1;
    PriorityQueueB heap(arr);

    // Neighbour offsets in the padded table, in DIR_NORMALS order.
    long long offsets[8];
    for (std::size_t d = 0; d < DIR_NORMALS.size(); ++d) offsets[d] = DIR_NORMALS[d]._x + DIR_NORMALS[d]._y * pw;

    PathNode& startNode = nodes[startAt];
    startNode._g = 0;
    startNode._parent = static_cast<int>(startAt);
    startNode._mark = openMark;
    heap.Push(static_cast<int>(startAt), static_cast<float>(std::llabs(end._x - (startAt % pw - PAD)) +
                                                            std::llabs(end._y - (startAt / pw - PAD))));

    const long long budget = _searchBudget > 0 ? _searchBudget : std::numeric_limits<long long>::max();
    long long expansions = 0;
    bool found = false;
    for (;;) {
        const int idx = heap.Pop();
        if (idx == -1) break;
        PathNode& node = nodes[idx];
        if (node._mark == closedMark) continue;
        if (++expansions > budget) break;
        node._mark = closedMark;
        if (idx == endAt) {
            found = true;
            break;
        }
        const long long x = idx % pw - PAD;
        const long long y = idx / pw - PAD;
        const long long parentAt = node._parent;
        const float parentG = nodes[parentAt]._g;
        const long long px = parentAt % pw - PAD;
        const long long py = parentAt / pw - PAD;
        for (std::size_t d = 0; d < DIR_NORMALS.size(); ++d) {
            const long long nAt = idx + offsets[d];
            const std::uint8_t nFlags = flags[nAt];
            if ((nFlags & CellFlag::run_free) == 0) continue;
            const int dx = DIR_NORMALS[d]._x;
            const int dy = DIR_NORMALS[d]._y;
            const bool diagonal = d >= 4;
            // A diagonal step passes the two cells beside it: both must be walkable, or the step would
            // squeeze between two walls or clip a wall's corner.
            if (diagonal && ((flags[idx + dx] & CellFlag::run_free) == 0 || (flags[idx + dy * pw] & CellFlag::run_free) == 0)) {
                continue;
            }
            PathNode& next = nodes[nAt];
            // A closed cell stays closed: reopening it for a slightly cheaper way re-expanded about as many
            // cells as the search expanded first, for routes a few per mille shorter.
            if (next._mark == closedMark) continue;
            const long long nx = x + dx;
            const long long ny = y + dy;
            const float toEnd = static_cast<float>(std::llabs(end._x - nx) + std::llabs(end._y - ny));
            float candidate = node._g + (diagonal ? DIAGONAL_COST : STRAIGHT_COST);
            if ((nFlags & CellFlag::blue) != 0 && toEnd >= BLUE_PENALTY_MIN_DISTANCE) candidate += BLUE_PENALTY;
            const bool known = (next._mark >> 1) == _searchId;
            const float knownG = known ? next._g : std::numeric_limits<float>::max();
            const float ex = static_cast<float>(nx - px);
            const float ey = static_cast<float>(ny - py);
            const float shortcut = parentG + std::sqrt(ex * ex + ey * ey);
            // Whichever of the two the line decides for, neither improves n: the line need not be walked.
            if (!(candidate < knownG) && !(shortcut < knownG)) continue;
            // Reaching n from the parent in a straight line replaces the step when the line is free.
            long long via = idx;
            float cost = candidate;
            if (GridLineFree(flags, CellFlag::auto_run_free, parentAt, nx - px, ny - py, pw)) {
                via = parentAt;
                cost = shortcut;
            }
            if (cost < knownG) {
                next._parent = static_cast<int>(via);
                next._g = cost;
                next._mark = openMark;
                heap.Push(static_cast<int>(nAt), cost + toEnd);
            }
        }
    }
    heap.Clear();
    _lastExpansions = expansions;
    if (!found && expansions > budget) {
        LogError("path search gave up after " + std::to_string(budget) + " cells: (" +
                 std::to_string(CellAt(startAt)._x) + "," + std::to_string(CellAt(startAt)._y) + ") -> (" +
                 std::to_string(end._x) + "," + std::to_string(end._y) + ")");
    }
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
