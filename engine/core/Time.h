#pragma once
// Clock values of the current frame, set by the Player at the start of each frame.
namespace engine {

struct TimeState {
    double time = 0;                 // game time: scaled, holds while paused
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0; // real seconds since the Player started (virtual under a virtual clock)
    double fixedDeltaTime = 0.02;
    double timeScale = 1;
    long long frameCount = 0;
    // Above 0: every frame is 1/captureFramerate seconds long whatever the real time (recording tools).
    int captureFramerate = 0;
};

class Time {
public:
    static float time() { return static_cast<float>(state().time); }
    static float deltaTime() { return static_cast<float>(state().deltaTime); }
    static float unscaledTime() { return static_cast<float>(state().unscaledTime); }
    static float unscaledDeltaTime() { return static_cast<float>(state().unscaledDeltaTime); }
    static float realtimeSinceStartup() { return static_cast<float>(state().realtimeSinceStartup); }
    static float fixedDeltaTime() { return static_cast<float>(state().fixedDeltaTime); }
    static void fixedDeltaTime(float v) { state().fixedDeltaTime = v > 0 ? v : state().fixedDeltaTime; }
    static float timeScale() { return static_cast<float>(state().timeScale); }
    static void timeScale(float v) { state().timeScale = v < 0 ? 0 : v; }
    static long long frameCount() { return state().frameCount; }
    static int captureFramerate() { return state().captureFramerate; }
    static void captureFramerate(int v) { state().captureFramerate = v > 0 ? v : 0; }
    // Full precision, for waits measured against the clock.
    static double timeAsDouble() { return state().time; }
    static double realtimeSinceStartupAsDouble() { return state().realtimeSinceStartup; }

    static TimeState& state();
};

}  // namespace engine
