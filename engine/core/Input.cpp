/*
 * Collects raw finger events between frames and turns them, once per BeginFrame, into the touch
 * list and mouse flags that the getters read. The Feed functions only append to a queue, so
 * nothing they report is visible until the next BeginFrame. That call ages the known fingers,
 * applies queued events, rebuilds the touch list, and then derives the mouse from finger 0.
 * Everything lives in one function-local static without locking, so feeding and reading belong on
 * the same thread.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {
namespace {

struct Finger {
    Vector2 position;
    Vector2 previous;
    TouchPhase phase = TouchPhase::Began;
};

enum class RawKind { Down, Move, Up };
struct RawEvent {
    RawKind kind;
    int finger;
    Vector2 position;
};

struct InputState {
    std::map<int, Finger> fingers;
    std::vector<RawEvent> pending;
    std::vector<Touch> touches;
    Vector2 mouse;
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
};

InputState& S() {
    static InputState s;
    return s;
}

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    // A bad index yields a default Touch, which reads as finger 0 in phase Began, so callers
    // should bound the index by touchCount().
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[index];
}

std::vector<Touch> Input::touches() { return S().touches; }
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
bool Input::GetMouseButton(int button) { return button == 0 && S().mouseHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().mouseUp; }

void Input::FeedDown(int finger, Vector2 position) { S().pending.push_back({RawKind::Down, finger, position}); }
void Input::FeedMove(int finger, Vector2 position) { S().pending.push_back({RawKind::Move, finger, position}); }
void Input::FeedUp(int finger) { S().pending.push_back({RawKind::Up, finger, {}}); }

void Input::FeedReleaseAll() {
    // An Up queued for a finger that has already ended does no harm: BeginFrame erases that finger
    // first and then skips the event.
    for (auto& [id, f] : S().fingers) S().pending.push_back({RawKind::Up, id, {}});
}

void Input::BeginFrame() {
    auto& s = S();
    // Fingers that ended last frame are gone; the rest are stationary unless an event says otherwise.
    std::erase_if(s.fingers, [](auto& kv) {
        return kv.second.phase == TouchPhase::Ended || kv.second.phase == TouchPhase::Canceled;
    });
    for (auto& [id, f] : s.fingers) {
        // With previous equal to position, a finger that gets no Move this frame reports a zero
        // delta.
        f.previous = f.position;
        f.phase = TouchPhase::Stationary;
    }
    // One change per finger per frame, so a down and an up fed together still show a Began frame.
    std::vector<RawEvent> later;
    std::map<int, bool> changed;
    for (auto& e : s.pending) {
        // Once a finger has changed, all its later events are postponed, which keeps them in
        // order. Events skipped with continue do not use up the finger's turn.
        if (changed[e.finger]) {
            later.push_back(e);
            continue;
        }
        auto it = s.fingers.find(e.finger);
        switch (e.kind) {
            case RawKind::Down:
                if (it != s.fingers.end()) { later.push_back({RawKind::Up, e.finger, {}}); continue; }
                s.fingers[e.finger] = {e.position, e.position, TouchPhase::Began};
                break;
            case RawKind::Move:
                if (it == s.fingers.end()) continue;
                it->second.position = e.position;
                if (it->second.phase != TouchPhase::Began) it->second.phase = TouchPhase::Moved;
                break;
            case RawKind::Up:
                if (it == s.fingers.end()) continue;
                it->second.phase = TouchPhase::Ended;
                break;
        }
        changed[e.finger] = true;
    }
    // Down, Move and Up fed together for one finger therefore take three frames: Began, then
    // Moved, then Ended.
    s.pending = std::move(later);

    s.touches.clear();
    for (auto& [id, f] : s.fingers)
        s.touches.push_back({id, f.position, f.position - f.previous, f.phase, 1});

    const bool wasHeld = s.mouseHeld;
    auto f0 = s.fingers.find(0);
    // An ended finger is still in the map for this frame, so the mouse takes its last position
    // while the button already reads as released. After that the position stays where it was.
    s.mouseHeld = f0 != s.fingers.end() && f0->second.phase != TouchPhase::Ended;
    if (f0 != s.fingers.end()) s.mouse = f0->second.position;
    s.mouseDown = !wasHeld && s.mouseHeld;
    s.mouseUp = wasHeld && !s.mouseHeld;
}

void Input::Reset() { S() = InputState{}; }

}  // namespace engine
