/*
 * Draws all values from one lazily created generator, seeded from the random device until
 * InitState reseeds it. Every draw advances that shared state, so repeating a run needs the same
 * calls in the same order.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

float Random::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    const float v = std::uniform_real_distribution<float>(min, max)(Generator());
    return v < max ? v : min;  // the distribution may round up to max
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // This distribution includes its upper bound, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator()); }

}  // namespace engine
