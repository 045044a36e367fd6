#pragma once
// A perfect maze of one-cell corridors, carved depth-first on the odd cells of a grid that starts as wall.
// Shared by the map tests and the path-search benchmark. `cell(x, y)` gives the grid character of a cell.
#include <random>
#include <utility>
#include <vector>

namespace vorn::test {

template <typename CellRef>
void CarveMaze(int width, int height, std::mt19937& rng, CellRef cell) {
    std::vector<std::pair<int, int>> stack{{1, 1}};
    cell(1, 1) = '0';
    const int steps[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        int options[4];
        int count = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + steps[d][0];
            const int ny = y + steps[d][1];
            if (nx > 0 && ny > 0 && nx < width - 1 && ny < height - 1 && cell(nx, ny) == '1') options[count++] = d;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[rng() % static_cast<unsigned>(count)];
        cell(x + steps[d][0] / 2, y + steps[d][1] / 2) = '0';
        cell(x + steps[d][0], y + steps[d][1]) = '0';
        stack.emplace_back(x + steps[d][0], y + steps[d][1]);
    }
}

}  // namespace vorn::test
