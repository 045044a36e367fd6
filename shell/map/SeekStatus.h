#pragma once
// The movement mode a walkability question is asked for.

namespace vorn {

enum class SeekStatus : int {
    run = 0,       // the player steers
    auto_run = 1,  // automatic movement
};

}  // namespace vorn
