#pragma once
// The engine's random numbers: one generator for the process, reseeded by InitState (tests and replays
// seed it to repeat a run).
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // In [min, max) (max itself for min == max).
    static float Range(float min, float max);
    // In [min, max); min for an empty range.
    static int Range(int min, int max);
    // In [0, 1].
    static float value();
};

}  // namespace engine
