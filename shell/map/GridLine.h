#pragma once
// The straight line between two cell centres, walked as every cell the segment touches (a supercover
// line): the cells it crosses and, where it passes exactly through a grid corner, both cells beside that
// corner. So a free line never squeezes between two blocked cells or clips a wall's corner, just as a
// diagonal step may not.
#include <cstdint>

namespace vorn {

// Cell flags of the walk grid's padded table (see AStar).
namespace CellFlag {
constexpr std::uint8_t run_free = 1;       // walkable when steering; also the cells the path search may enter
constexpr std::uint8_t auto_run_free = 2;  // walkable for automatic movement
constexpr std::uint8_t blue = 4;           // a blue cell (walkable when steering only)
}  // namespace CellFlag

// True when the start cell and every cell the segment touches before the end cell carry one of the flags in
// `mask`; the end cell itself is not tested. `at` is the start's position in a table of row length
// `rowStep`, (dx, dy) the step from the start to the end in cells. The table must be framed by cells that
// carry none of the flags, so the walk stops on the frame before it could leave the table.
inline bool GridLineFree(const std::uint8_t* flags, std::uint8_t mask, long long at, long long dx, long long dy,
                         long long rowStep) {
    if ((flags[at] & mask) == 0) return false;
    const long long nx = dx < 0 ? -dx : dx;
    const long long ny = dy < 0 ? -dy : dy;
    const long long stepX = dx < 0 ? -1 : 1;
    const long long stepY = dy < 0 ? -rowStep : rowStep;
    // Moving from the centre of the current cell, the segment next leaves it through a vertical side when
    // (1 + 2ix)·ny < (1 + 2iy)·nx, through a horizontal side when greater, through the corner when equal.
    long long decision = ny - nx;
    long long left = nx + ny;  // unit moves still to make along the two axes
    while (left > 0) {
        if (decision == 0) {
            if ((flags[at + stepX] & mask) == 0 || (flags[at + stepY] & mask) == 0) return false;
            at += stepX + stepY;
            decision += 2 * (ny - nx);
            left -= 2;
        } else if (decision < 0) {
            at += stepX;
            decision += 2 * ny;
            --left;
        } else {
            at += stepY;
            decision -= 2 * nx;
            --left;
        }
        if (left == 0) return true;
        if ((flags[at] & mask) == 0) return false;
    }
    return true;
}

}  // namespace vorn
