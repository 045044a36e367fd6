/*
 * Moves the object in fixed steps along the cosine and sine of one growing angle, tick, added to
 * the position stored in Awake. Awake has to run before Play or Stop, since both write that stored
 * position back. Neither resets tick, so floating goes on from the angle where it stopped.
 */
#include "shell/ui/FloatingObj.h"

#include <cmath>
#include <numbers>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

VORN_COMPONENT(vorn::FloatingObj, engine::Field("offset", &vorn::FloatingObj::offset),
               engine::Field("frequency", &vorn::FloatingObj::frequency),
               engine::Field("playAwake", &vorn::FloatingObj::playAwake))

namespace vorn {

void FloatingObj::Awake() {
    // A period near zero is replaced before the division below uses it.
    if (std::fabs(frequency) < 1e-6f) frequency = 1;
    originPosition = transform()->localPosition();
    tick = engine::Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    // This is the angular speed in radians per second: a frequency of 2 gives about 3.14, and a
    // fixed step of 0.02 s then adds about 0.063 to tick.
    amplitude = 2 * std::numbers::pi_v<float> / frequency;
    animate = playAwake;
    // Only a component that plays on awake starts floating by itself.
    if (playAwake) Play();
}

void FloatingObj::FixedUpdate() {
    if (!animate) return;
    tick += engine::Time::fixedDeltaTime() * amplitude;
    transform()->localPosition(originPosition +
                               engine::Vector3{std::cos(tick) * offset.x, std::sin(tick) * offset.y, 0});
}

void FloatingObj::Play() {
    transform()->localPosition(originPosition);
    animate = true;
}

void FloatingObj::Stop() {
    transform()->localPosition(originPosition);
    animate = false;
}

}  // namespace vorn
