/*
 * Holds the one clock state that Time's static accessors share.
 */
#include "engine/core/Time.h"

namespace engine {
TimeState& Time::state() {
    static TimeState s;
    return s;
}
}  // namespace engine
