#include "shell/map/WalkRegions.h"

namespace vorn {

void WalkRegions::Build(const std::vector<std::uint8_t>& flags, int paddedWidth, std::uint8_t walkMask) {
    _region.assign(flags.size(), 0);
    const long long sides[4] = {1, -1, paddedWidth, -static_cast<long long>(paddedWidth)};
    std::vector<long long> pending;
    std::uint32_t next = 0;
    // The frame has no walkable cell, so a flood from any cell inside never leaves the table.
    for (std::size_t seed = 0; seed < flags.size(); ++seed) {
        if ((flags[seed] & walkMask) == 0 || _region[seed] != 0) continue;
        const std::uint32_t label = ++next;
        _region[seed] = label;
        pending.assign(1, static_cast<long long>(seed));
        while (!pending.empty()) {
            const long long at = pending.back();
            pending.pop_back();
            for (const long long side : sides) {
                const auto n = static_cast<std::size_t>(at + side);
                if ((flags[n] & walkMask) == 0 || _region[n] != 0) continue;
                _region[n] = label;
                pending.push_back(static_cast<long long>(n));
            }
        }
    }
}

bool WalkRegions::Connected(long long from, long long to, int paddedWidth) const {
    const std::uint32_t goal = RegionAt(to);
    if (goal == 0) return false;
    if (RegionAt(from) != 0) return RegionAt(from) == goal;
    // A blocked start: a first diagonal step passes two open sides, so the four sides decide.
    const long long sides[4] = {1, -1, paddedWidth, -static_cast<long long>(paddedWidth)};
    for (const long long side : sides) {
        if (RegionAt(from + side) == goal) return true;
    }
    return false;
}

}  // namespace vorn
