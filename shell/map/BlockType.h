#pragma once
// Kinds of ground a walk-grid cell can have; the grid asset stores them in the low four bits of a character.

namespace vorn {

enum class BlockType : int {
    white = 0,  // open ground
    red = 1,    // wall: never walkable
    blue = 2,   // walkable when the player steers, avoided by automatic movement
    green = 3,  // open ground, safe area
    grep = 4,   // open ground, hiding place
    max = 5,    // end marker: this value and above are never walkable
};

}  // namespace vorn
