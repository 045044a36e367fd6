#pragma once
// How long an effect runs: the longest particle duration + start delay, or animator clip, below an object.
namespace engine {
class GameObject;
}

namespace vorn {

// 0 when nothing below the object gives a time. With `playAtSpeedOne` the particle systems are set to
// play at speed 1 first, so the durations are real seconds.
float LongestEffectTime(engine::GameObject& root, bool playAtSpeedOne);

}  // namespace vorn
