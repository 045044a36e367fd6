/*
 * Paints a walk grid in layers: first a square for every cell, then the route's cells, then the
 * marks of the two ends. Later layers simply overwrite earlier ones, so their order decides what
 * stays visible. All squares go through one fill routine that clips to the image.
 */
#include "tools/grid/GridPicture.h"

#include <algorithm>

namespace vorn::grid {
namespace {

// The default also takes the -1 that RenderGrid passes for a cell without a value.
engine::Color32 ColourOf(int blockType, const GridColours& c) {
    switch (blockType) {
        case 0: return c.open;
        case 1: return c.wall;
        case 2: return c.steered;
        case 3: return c.safe;
        case 4: return c.hiding;
        default: return c.invalid;
    }
}

// Right and bottom edges are exclusive. A square at left -2 with size 4 paints only columns 0 and
// 1.
void FillSquare(engine::render::RgbaImage& image, int left, int top, int size, engine::Color32 colour) {
    for (int y = std::max(0, top); y < std::min(image.height(), top + size); ++y)
        for (int x = std::max(0, left); x < std::min(image.width(), left + size); ++x) image.Set(x, y, colour);
}

bool Inside(const MapCell& cell, int width, int height) {
    return cell._x >= 0 && cell._y >= 0 && cell._x < width && cell._y < height;
}

}  // namespace

engine::render::RgbaImage RenderGrid(int width, int height, const std::vector<int>& blockTypes, int cellPixels,
                                     const std::vector<MapCell>& route, std::optional<MapCell> start,
                                     std::optional<MapCell> goal, const GridColours& colours) {
    const int size = std::max(1, cellPixels);
    engine::render::RgbaImage image(width * size, height * size, colours.open);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // Widened before multiplying, so that a large grid does not overflow int. With width
            // 10, row 2 and column 3 give 23.
            const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(column);
            const int type = at < blockTypes.size() ? blockTypes[at] : -1;
            FillSquare(image, column * size, row * size, size, ColourOf(type, colours));
        }
    for (const MapCell& cell : route)
        if (Inside(cell, width, height)) FillSquare(image, cell._x * size, cell._y * size, size, colours.route);
    // The ends: a square of half the cell in the cell's middle (the whole cell when cells are tiny).
    const int mark = size >= 4 ? size / 2 : size;
    // The goal comes last and covers the start when both are the same cell. With 8-pixel cells the
    // mark is 4 wide and sits 2 pixels in, covering pixels 2 to 5.
    for (const auto& [end, colour] : {std::pair{start, colours.start}, std::pair{goal, colours.goal}})
        if (end && Inside(*end, width, height))
            FillSquare(image, end->_x * size + (size - mark) / 2, end->_y * size + (size - mark) / 2, mark, colour);
    return image;
}

}  // namespace vorn::grid
