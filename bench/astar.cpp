// Path search speed and heap allocations per search on large grids, against a textbook 8-neighbour A*
// (binary heap, octile heuristic, the same walkable cells and the same no-corner-cutting diagonal rule) run
// on the same grids and queries in the same process, so the cost of the line-of-sight shortcut shows as the
// ratio between the two. Also: an unreachable goal on a loaded grid, and the cost of loading a grid.
//
//   bench_astar            (release preset; prints "ratio BM_GetPath/... / BM_Textbook/..." at the end)
//
// Counters: items_per_second = searches per second; allocs = heap allocations per search after warm-up
// (goal 0); found = share of the queries that found a route; expanded = cells expanded per search.
#include "RatioReporter.h"
#include "shell/map/AStar.h"
#include "tests/shell/map/MazeCarving.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

// ---- allocation counter ----
// The replacement pair below is malloc/free on both sides; GCC cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using vorn::AStar;
using vorn::MapCell;
using vorn::SeekStatus;

// ---- grids ----

enum class Kind { random20, rooms, maze };

struct Grid {
    int side = 0;
    std::string cells;  // one block-type digit per cell, row-major
    std::vector<std::pair<MapCell, MapCell>> queries;
};

void RandomWalls(Grid& g, std::mt19937& rng) {
    for (char& c : g.cells) c = (rng() % 100 < 20) ? '1' : '0';
}

// Rooms of 16 x 16 cells separated by one-cell walls, each wall with a two-cell door at a random place.
void RoomsAndDoors(Grid& g, std::mt19937& rng) {
    const int n = g.side;
    constexpr int kRoom = 16;
    auto at = [&](int x, int y) -> char& { return g.cells[static_cast<std::size_t>(x + y * n)]; };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) at(x, y) = (x % kRoom == 0 || y % kRoom == 0) ? '1' : '0';
    }
    for (int ry = 0; ry < n; ry += kRoom) {
        for (int rx = 0; rx < n; rx += kRoom) {
            const int dx = rx + 1 + static_cast<int>(rng() % (kRoom - 3));
            const int dy = ry + 1 + static_cast<int>(rng() % (kRoom - 3));
            if (ry > 0) at(dx, ry) = at(dx + 1, ry) = '0';  // door in the top wall
            if (rx > 0) at(rx, dy) = at(rx, dy + 1) = '0';  // door in the left wall
        }
    }
}

// A perfect maze of one-cell corridors.
void Maze(Grid& g, std::mt19937& rng) {
    const int n = g.side;
    std::fill(g.cells.begin(), g.cells.end(), '1');
    vorn::test::CarveMaze(n, n, rng, [&](int x, int y) -> char& { return g.cells[static_cast<std::size_t>(x + y * n)]; });
}

// ---- textbook A* ----

class TextbookAStar {
public:
    void SetGrid(const Grid& g) {
        side_ = g.side;
        walkable_.resize(g.cells.size());
        for (std::size_t i = 0; i < g.cells.size(); ++i) {
            const int t = g.cells[i] & 0xF;
            walkable_[i] = t != 1 && t <= 4;
        }
        g_.assign(g.cells.size(), 0);
        parent_.assign(g.cells.size(), -1);
        stamp_.assign(g.cells.size(), 0);
        closed_.assign(g.cells.size(), 0);
        search_ = 0;
    }

    long long LastExpansions() const { return expansions_; }

    // Cells of the route from the first step to the end, or nullptr.
    const std::vector<int>* Find(MapCell start, MapCell end) {
        ++search_;
        expansions_ = 0;
        heap_.clear();
        path_.clear();
        const int s = start._x + start._y * side_;
        const int e = end._x + end._y * side_;
        Open(s, 0, s, end);
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), Greater);
            const int cur = heap_.back().second;
            heap_.pop_back();
            if (closed_[cur] == search_) continue;
            closed_[cur] = search_;
            ++expansions_;
            if (cur == e) {
                for (int c = e; c != s; c = parent_[c]) path_.push_back(c);
                std::reverse(path_.begin(), path_.end());
                return &path_;
            }
            const int x = cur % side_;
            const int y = cur / side_;
            for (const MapCell& d : AStar::DIR_NORMALS) {
                const int nx = x + d._x;
                const int ny = y + d._y;
                if (nx < 0 || ny < 0 || nx >= side_ || ny >= side_) continue;
                const int n = nx + ny * side_;
                if (!walkable_[n] || closed_[n] == search_) continue;
                const bool diagonal = d._x != 0 && d._y != 0;
                // No corner cutting: both cells beside the diagonal step must be open.
                if (diagonal && (!walkable_[x + d._x + y * side_] || !walkable_[x + (y + d._y) * side_])) continue;
                const float g = g_[cur] + (diagonal ? 1.41421356f : 1.0f);
                if (stamp_[n] != search_ || g < g_[n]) {
                    parent_[n] = cur;
                    Open(n, g, cur, end);
                }
            }
        }
        return nullptr;
    }

private:
    static bool Greater(const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first > b.first; }

    void Open(int cell, float g, int /*from*/, MapCell end) {
        stamp_[cell] = search_;
        g_[cell] = g;
        const float dx = std::fabs(static_cast<float>(cell % side_ - end._x));
        const float dy = std::fabs(static_cast<float>(cell / side_ - end._y));
        const float h = std::max(dx, dy) + 0.41421356f * std::min(dx, dy);  // octile distance
        heap_.emplace_back(g + h, cell);
        std::push_heap(heap_.begin(), heap_.end(), Greater);
    }

    int side_ = 0;
    std::vector<char> walkable_;
    std::vector<float> g_;
    std::vector<int> parent_;
    std::vector<unsigned> stamp_;
    std::vector<unsigned> closed_;
    unsigned search_ = 0;
    long long expansions_ = 0;
    std::vector<std::pair<float, int>> heap_;
    std::vector<int> path_;
};

const Grid& GetGrid(Kind kind, int side) {
    static std::map<std::pair<int, int>, Grid> cache;
    Grid& g = cache[{static_cast<int>(kind), side}];
    if (g.side != 0) return g;
    g.side = side;
    g.cells.assign(static_cast<std::size_t>(side) * side, '0');
    std::mt19937 rng(1234u + static_cast<unsigned>(side) * 7u + static_cast<unsigned>(kind));
    switch (kind) {
        case Kind::random20: RandomWalls(g, rng); break;
        case Kind::rooms: RoomsAndDoors(g, rng); break;
        case Kind::maze: Maze(g, rng); break;
    }
    auto freeCell = [&] {
        for (;;) {
            const MapCell c{static_cast<int>(rng() % side), static_cast<int>(rng() % side)};
            if (g.cells[static_cast<std::size_t>(c._x + c._y * side)] == '0') return c;
        }
    };
    // Queries across a good part of the map: endpoints at least a quarter of the side apart and connected,
    // so both searchers do the same work (unreachable goals are measured on their own).
    TextbookAStar textbook;
    textbook.SetGrid(g);
    while (g.queries.size() < 32) {
        const MapCell a = freeCell();
        const MapCell b = freeCell();
        if (std::abs(a._x - b._x) + std::abs(a._y - b._y) >= side / 4 && textbook.Find(a, b) != nullptr) {
            g.queries.emplace_back(a, b);
        }
    }
    return g;
}

// ---- benchmarks ----

template <typename Run>
void Measure(benchmark::State& state, const Grid& g, const std::vector<std::pair<MapCell, MapCell>>& queries, Run run) {
    // Warm-up: every query once, so that tables and heaps reach their working size.
    int found = 0;
    for (const auto& q : queries) found += run(q) ? 1 : 0;
    // One iteration is the whole query set, so both searchers answer exactly the same questions.
    const long long before = g_allocations.load();
    long long searches = 0;
    for (auto _ : state) {
        for (const auto& q : queries) benchmark::DoNotOptimize(run(q));
        searches += static_cast<long long>(queries.size());
    }
    const long long allocations = g_allocations.load() - before;
    state.SetItemsProcessed(searches);
    state.counters["allocs"] = searches ? static_cast<double>(allocations) / static_cast<double>(searches) : 0;
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(queries.size());
    (void)g;
}

void LoadGrid(AStar& astar, const Grid& g) {
    if (!astar.LoadText(std::to_string(g.side) + "," + std::to_string(g.side) + "," + g.cells, 1)) std::abort();
}

void BM_GetPath(benchmark::State& state, Kind kind) {
    const Grid& g = GetGrid(kind, static_cast<int>(state.range(0)));
    AStar& astar = AStar::Instance();
    LoadGrid(astar, g);
    long long expanded = 0;
    long long searches = 0;
    Measure(state, g, g.queries, [&](const std::pair<MapCell, MapCell>& q) {
        const bool found = astar.GetPath(q.first, q.second, SeekStatus::auto_run) != nullptr;
        expanded += astar.LastSearchExpansions();
        ++searches;
        return found;
    });
    state.counters["expanded"] = static_cast<double>(expanded) / static_cast<double>(searches);
}

void BM_Textbook(benchmark::State& state, Kind kind) {
    const Grid& g = GetGrid(kind, static_cast<int>(state.range(0)));
    static TextbookAStar textbook;
    textbook.SetGrid(g);
    long long expanded = 0;
    long long searches = 0;
    Measure(state, g, g.queries, [&](const std::pair<MapCell, MapCell>& q) {
        const bool found = textbook.Find(q.first, q.second) != nullptr;
        expanded += textbook.LastExpansions();
        ++searches;
        return found;
    });
    state.counters["expanded"] = static_cast<double>(expanded) / static_cast<double>(searches);
}

// Goals sealed off by a ring of wall: nothing to find, on a grid that is already loaded.
void BM_Unreachable(benchmark::State& state, Kind kind) {
    Grid sealed = GetGrid(kind, static_cast<int>(state.range(0)));
    std::vector<std::pair<MapCell, MapCell>> queries;
    for (const auto& q : sealed.queries) {
        const MapCell goal{std::clamp(q.second._x, 1, sealed.side - 2), std::clamp(q.second._y, 1, sealed.side - 2)};
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                sealed.cells[static_cast<std::size_t>(goal._x + dx + (goal._y + dy) * sealed.side)] = (dx || dy) ? '1' : '0';
            }
        }
        queries.emplace_back(q.first, goal);
    }
    for (const auto& q : queries) sealed.cells[static_cast<std::size_t>(q.first._x + q.first._y * sealed.side)] = '0';
    AStar& astar = AStar::Instance();
    LoadGrid(astar, sealed);
    Measure(state, sealed, queries, [&](const std::pair<MapCell, MapCell>& q) {
        return astar.GetPath(q.first, q.second, SeekStatus::auto_run) != nullptr;
    });
}

// Loading a grid: parsing, the flag table and the regions.
void BM_LoadGrid(benchmark::State& state, Kind kind) {
    const Grid& g = GetGrid(kind, static_cast<int>(state.range(0)));
    const std::string text = std::to_string(g.side) + "," + std::to_string(g.side) + "," + g.cells;
    AStar& astar = AStar::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(astar.LoadText(text, 1));
}

#define VORN_ASTAR_BENCH(kind)                                                                             \
    BENCHMARK_CAPTURE(BM_GetPath, kind, Kind::kind)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_Textbook, kind, Kind::kind)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_Unreachable, kind, Kind::kind)->Arg(1024)->Unit(benchmark::kMicrosecond);        \
    BENCHMARK_CAPTURE(BM_LoadGrid, kind, Kind::kind)->Arg(1024)->Unit(benchmark::kMillisecond);

VORN_ASTAR_BENCH(random20)
VORN_ASTAR_BENCH(rooms)
VORN_ASTAR_BENCH(maze)

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> ratios;
    for (const char* kind : {"random20", "rooms", "maze"}) {
        for (const char* side : {"512", "1024"}) {
            ratios.emplace_back(std::string("BM_GetPath/") + kind + "/" + side, std::string("BM_Textbook/") + kind + "/" + side);
        }
    }
    return vorn::bench::RunWithRatios(argc, argv, ratios);
}
