#pragma once
// A walk grid as a picture: one square per cell (row 0 at the top, as the grid text stores it), coloured
// by block type, with a route drawn over it and its two ends marked.
#include <optional>
#include <vector>

#include "engine/render/RgbaImage.h"
#include "shell/map/MapCell.h"

namespace vorn::grid {

struct GridColours {
    engine::Color32 open{236, 236, 232, 255};     // white: open ground
    engine::Color32 wall{54, 54, 60, 255};        // red: never walkable
    engine::Color32 steered{120, 160, 230, 255};  // blue: walkable when the player steers
    engine::Color32 safe{150, 210, 150, 255};     // green: safe area
    engine::Color32 hiding{200, 180, 130, 255};   // grep: hiding place
    engine::Color32 invalid{200, 60, 200, 255};   // a value no cell should hold
    engine::Color32 route{230, 90, 40, 255};
    engine::Color32 start{30, 150, 60, 255};
    engine::Color32 goal{40, 70, 200, 255};
};

// `blockTypes` holds width × height values, row by row. Each cell is `cellPixels` square (at least 1); the
// route's cells are filled, and its ends get a marker square in their middle.
engine::render::RgbaImage RenderGrid(int width, int height, const std::vector<int>& blockTypes, int cellPixels,
                                     const std::vector<MapCell>& route, std::optional<MapCell> start,
                                     std::optional<MapCell> goal, const GridColours& colours = {});

}  // namespace vorn::grid
