#pragma once
// Boot state the scripts read after the hand-off.
#include <string>

#include "shell/common/Singleton.h"

namespace vorn {

struct GlobalState {
    std::string OutVersion;
    std::string PackVersion;
};

class Global : public Singleton<Global> {
public:
    static inline GlobalState state_;
    static inline std::string& OutVersion = state_.OutVersion;
    static inline std::string& PackVersion = state_.PackVersion;
    void ResetData() {}
    // A fresh state object (tests).
    static void ResetState() { state_ = GlobalState{}; }

private:
    friend class Singleton<Global>;
    Global() = default;
};

}  // namespace vorn
