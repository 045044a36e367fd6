#pragma once
// Process-wide switches shared by components.

namespace vorn {

struct CommonVarState {
    bool IsQuitApp = false;
};

struct CommonVar {
    // Set once the Lua host shuts down; components skip their callbacks from then on. Never goes back in a run.
    static inline CommonVarState state_;
    static inline bool& IsQuitApp = state_.IsQuitApp;

    // A fresh state object (tests; a process sets IsQuitApp once and keeps it).
    static void ResetState() { state_ = CommonVarState{}; }
};

}  // namespace vorn
