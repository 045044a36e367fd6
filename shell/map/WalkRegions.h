#pragma once
// Connected regions of a walk grid, labelled once when the grid is loaded, so the path search can tell at
// once that a goal cannot be reached. The search steps straight, or diagonally only past two open corner
// cells, so everything it can walk between is joined by straight steps: its regions are the areas of
// walkable cells joined along cell sides.
#include <cstdint>
#include <vector>

namespace vorn {

class WalkRegions {
public:
    // Labels the cells of a padded flag table (row length paddedWidth, framed by cells without walkMask).
    void Build(const std::vector<std::uint8_t>& flags, int paddedWidth, std::uint8_t walkMask);
    void Clear() { _region.clear(); }

    // Region of the cell at a padded index; 0 for a cell that is not walkable.
    std::uint32_t RegionAt(long long at) const { return _region[static_cast<std::size_t>(at)]; }
    // True when a walk can lead from the cell at `from` (walkable or not: a walk may leave a blocked cell
    // through an open side) to the walkable cell at `to`.
    bool Connected(long long from, long long to, int paddedWidth) const;

private:
    std::vector<std::uint32_t> _region;
};

}  // namespace vorn
