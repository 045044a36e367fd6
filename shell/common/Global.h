#pragma once
// Boot state the scripts read after the hand-off.
#include <string>

#include "shell/common/Singleton.h"

namespace vorn {

class Global : public Singleton<Global> {
public:
    static inline std::string OutVersion;
    static inline std::string PackVersion;
    void ResetData() {}

private:
    friend class Singleton<Global>;
    Global() = default;
};

}  // namespace vorn
