/*
 * Answers screen queries from one static ScreenState, which starts at 1080 by 2340 and which
 * SetSize, the sleepTimeout setter and ResetState change.
 */
#include "engine/core/Screen.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 1080;
    int height = 2340;
    int sleepTimeout = SleepTimeout::SystemSetting;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return 440.f; }

void Screen::ResetState() { S() = ScreenState{}; }

// A zero or negative side keeps its old value, so SetSize(0, 800) changes the height alone.
void Screen::SetSize(int width, int height) {
    if (width > 0) S().width = width;
    if (height > 0) S().height = height;
}

std::vector<Resolution> Screen::resolutions() { return {currentResolution()}; }
Resolution Screen::currentResolution() { return {S().width, S().height, 60}; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::sleepTimeout(int value) { S().sleepTimeout = value; }

}  // namespace engine
