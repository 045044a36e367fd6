#pragma once
// Process-wide switches shared by components.

namespace vorn {

struct CommonVar {
    // Set once the Lua host shuts down; components skip their callbacks from then on. Never goes back.
    static inline bool IsQuitApp = false;
};

}  // namespace vorn
