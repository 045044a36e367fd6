#pragma once
// The screen the game draws on. Headless: its size is a setting (or set by tests).
#include <vector>

namespace engine {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int width, int height);
    // The size and sleep setting of a new process (tests).
    static void ResetState();
    static std::vector<Resolution> resolutions();
    static Resolution currentResolution();
    static int sleepTimeout();
    static void sleepTimeout(int value);
};

}  // namespace engine
