#pragma once
// Reads a walk-grid asset: "width,height,cells", one character per cell in row-major order whose low four
// bits are the block type. The text is untrusted content: every malformed form is refused with the log
// text the grid loader writes, never read out of bounds.
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace vorn {

struct GridAsset {
    int width = 0;
    int height = 0;
    std::string_view data;  // a view into the parsed text
};

class GridAssetParser {
public:
    // Grids above this many cells are refused: the grid and its search tables cost about 40 bytes a cell.
    static constexpr long long MAX_CELL_LEN = 1LL << 24;

    // The grid when the text is a usable one; otherwise fails with the log line as the message.
    static engine::Result<GridAsset> Parse(std::string_view text);
};

}  // namespace vorn
