#pragma once
// Counts the Lua errors of a run from the engine log, so the run's exit status can report them: the Lua
// layer logs every failed protected call and carries on, which would otherwise end the run as a success.
#include <string>

#include "engine/log/Debug.h"

namespace vorn::app {

class ScriptErrorWatch {
public:
    ScriptErrorWatch();
    int count() const { return count_; }
    // The first error's first line, for the run's closing lines.
    const std::string& first() const { return first_; }

private:
    int count_ = 0;
    std::string first_;
    engine::LogSubscription subscription_;
};

}  // namespace vorn::app
