#pragma once
// Text messages to scene objects by name: the way a platform outside the engine (the Android activity,
// a native SDK) calls back into scene components. Sending is safe from any thread; delivery happens on the
// main thread in the frame's message phase (the Player calls MessageQueue::DeliverPending once per frame,
// before Update). A message sent during delivery waits for the next frame.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A component that takes messages implements this: true when it has the method (and handled it).
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual bool ReceiveMessage(std::string_view methodName, const std::string& text) = 0;
};

// Queues `text` for `methodName` on the first active object named `objectName`; `delayFrames` holds it
// back for that many more frames. An unknown object or method is logged at delivery and dropped.
void SendMessage(std::string_view objectName, std::string_view methodName, std::string_view text,
                 int delayFrames = 0);

class MessageQueue {
public:
    static void DeliverPending();
    static std::size_t PendingCount();
    // Drops every queued message (a new Player starts clean).
    static void Clear();
};

}  // namespace engine
