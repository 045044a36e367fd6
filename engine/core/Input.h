#pragma once
// Touches and the pointer. Headless: driven by an input script (InputScript) or by tests through Feed*;
// the Player applies what is due at the start of each frame, so phases (Began, Moved, Ended) last one frame.
#include <map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();
    // Finger 0 also drives the mouse, as touches do on a device.
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool touchSupported() { return true; }
    static bool multiTouchEnabled() { return true; }

    // Raw input for the next frame (screen pixels, origin bottom-left).
    static void FeedDown(int finger, Vector2 position);
    static void FeedMove(int finger, Vector2 position);
    static void FeedUp(int finger);
    static void FeedReleaseAll();

    // Called by the Player at the start of a frame.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
