/*
 * Queues text messages under a mutex and hands them to scene components by object name.
 * SendMessage only appends; DeliverPending splits the queue into due and later messages, then
 * delivers the due ones in sending order. The target is looked up at delivery, so it need not
 * exist when the message is sent.
 */
#include "engine/bridge/SendMessage.h"

#include <mutex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

struct Message {
    std::string objectName;
    std::string methodName;
    std::string text;
    int delayFrames;
};

std::mutex& QueueLock() {
    static std::mutex m;
    return m;
}
std::vector<Message>& Queue() {
    static std::vector<Message> q;
    return q;
}

void Deliver(const Message& m) {
    GameObject* go = GameObject::Find(m.objectName);
    if (go == nullptr) {
        // The text is not logged: platform answers carry tokens.
        Debug::LogWarning("SendMessage: no object named \"" + m.objectName + "\" for " + m.methodName);
        return;
    }
    // Receivers may add components while handling; walk a snapshot.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : go->components())
        if (dynamic_cast<MessageReceiver*>(c.get()) != nullptr) receivers.emplace_back(c.get());
    // Receivers are asked in component order, and the first to handle the message ends the search.
    for (const auto& ref : receivers) {
        Component* c = ref.get();
        // An earlier handler may have destroyed this component since the snapshot.
        if (c == nullptr) continue;
        bool handled = true;  // stays set when the handler throws (Guard logs it)
        World::Guard("SendMessage", c, [&] { handled = dynamic_cast<MessageReceiver*>(c)->ReceiveMessage(m.methodName, m.text); });
        if (handled) return;
    }
    Debug::LogWarning("SendMessage " + m.methodName + " has no receiver on \"" + m.objectName + "\"");
}

}  // namespace

// Copies the views, so the caller's buffers may go once this returns; a negative delay counts as
// 0.
void SendMessage(std::string_view objectName, std::string_view methodName, std::string_view text, int delayFrames) {
    std::lock_guard<std::mutex> guard(QueueLock());
    Queue().push_back({std::string(objectName), std::string(methodName), std::string(text), delayFrames < 0 ? 0 : delayFrames});
}

void MessageQueue::DeliverPending() {
    std::vector<Message> due;
    {
        std::lock_guard<std::mutex> guard(QueueLock());
        auto& q = Queue();
        std::vector<Message> later;
        for (auto& m : q) {
            // With a delay of 2, two passes count it down to 0 and the third delivers it.
            if (m.delayFrames > 0) {
                --m.delayFrames;
                later.push_back(std::move(m));
            } else {
                due.push_back(std::move(m));
            }
        }
        q.swap(later);
    }
    // Runs after the lock is released: a handler that calls SendMessage takes the same
    // non-recursive mutex and would otherwise deadlock.
    for (const auto& m : due) Deliver(m);
}

std::size_t MessageQueue::PendingCount() {
    std::lock_guard<std::mutex> guard(QueueLock());
    return Queue().size();
}

void MessageQueue::Clear() {
    std::lock_guard<std::mutex> guard(QueueLock());
    Queue().clear();
}

}  // namespace engine
