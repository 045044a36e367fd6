/*
 * Runs the SDK's repeating timers and posted actions once per frame, timers first. The timer list
 * has no lock and belongs to the main thread; the action queue is guarded by a mutex because other
 * threads post to it. Both kinds of callback run from separate copies and outside the lock, so
 * they may call back into this object.
 */
#include "shell/sdk/client/ZephPCGlobalBehaviour.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace ZephSDK {
namespace {

engine::Ref<ZephPCGlobalBehaviour>& InstanceRef() {
    static engine::Ref<ZephPCGlobalBehaviour> ref;
    return ref;
}

// The shortest interval a timer fires at.
constexpr double kMinInterval = 0.3;

}  // namespace


// Missing members give an interval of 1 second on the real-time clock. A missing name becomes
// empty, which makes IsAvail false and lets AddTimerListener drop the timer silently.
ZephPCGlobalBehaviour::TimerItem::TimerItem(const ZephParam& param, ZephBack back)
    : listener(std::move(back)),
      name(param.get(std::string_view("name")).value_or("")),
      interval(param.get<float>("interval", 1)),
      isStopOnPause(param.get<bool>("isStopOnPause", false)) {}

ZephPCGlobalBehaviour& ZephPCGlobalBehaviour::Instance() {
    if (ZephPCGlobalBehaviour* live = InstanceRef().get()) return *live;
    engine::GameObject* go = engine::GameObject::Create(OBJECT_NAME);
    auto* component = go->AddComponent<ZephPCGlobalBehaviour>();
    engine::Object::DontDestroyOnLoad(go);
    InstanceRef() = component;
    return *component;
}

void ZephPCGlobalBehaviour::AddTimerListener(const ZephParam* param, ZephBack back) {
    if (param == nullptr || !back) return;
    TimerItem item(*param, std::move(back));
    if (!item.IsAvail()) return;
    for (const auto& [name, t] : _timerList)
        if (name == item.name) throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
    // The name is kept twice, as the list's key and inside the item, so it is copied before the
    // item is moved.
    std::string name = item.name;
    _timerList.emplace_back(std::move(name), std::move(item));
}

void ZephPCGlobalBehaviour::RemoveTimerListener(const ZephParam* param) {
    if (param == nullptr) return;
    const std::string name = param->get(std::string_view("name")).value_or("");
    std::erase_if(_timerList, [&name](const auto& e) { return e.first == name; });
}

void ZephPCGlobalBehaviour::RemoveTimerListenerAll() { _timerList.clear(); }

void ZephPCGlobalBehaviour::RunDelay(float seconds, std::function<void()> back) {
    StartRoutine(RunDelayWait(seconds, std::move(back)));
}

// The arguments are taken by value so that the coroutine holds its own copies; references could
// dangle by the time the wait ends.
engine::Routine ZephPCGlobalBehaviour::RunDelayWait(float seconds, std::function<void()> back) {
    co_await engine::WaitForSeconds(seconds);
    if (back) back();
}

void ZephPCGlobalBehaviour::RunOnMainThread(std::function<void()> callback) {
    std::lock_guard<std::mutex> guard(_mainThreadLock);
    _mainThreadActions.push_back(std::move(callback));
}

void ZephPCGlobalBehaviour::ProcessTimerCallbacks() {
    if (_timerList.empty()) return;
    const double gameTime = engine::Time::timeAsDouble();
    const double realTime = engine::Time::realtimeSinceStartupAsDouble();
    for (auto& [name, t] : _timerList) {
        if (!t.listener) continue;
        // The flag is set at construction, so a timer's lastTime is compared with readings of one
        // and the same clock.
        const double now = t.isStopOnPause ? gameTime : realTime;
        // lastTime starts at 0, so a timer of 10 seconds added when its clock reads 50 fires at
        // the next check. An interval of 0.1 is raised to 0.3. After a late frame the next
        // interval counts from that frame, so missed firings are not made up.
        if (now - t.lastTime > std::max<double>(t.interval, kMinInterval)) {
            ++t.backCount;
            t.backData.put("count", std::to_string(t.backCount));
            t.lastTime = now;
            _timerBackList.push_back(&t);
        }
    }
    // Listeners are copied out first: one may add or remove timers.
    std::vector<std::pair<ZephBack, std::string>> due;
    for (TimerItem* t : _timerBackList) due.emplace_back(t->listener, t->backData.toJson());
    // These pointers lead into _timerList, and a listener that adds a timer may make that vector
    // reallocate; they are dropped before the first listener runs.
    _timerBackList.clear();
    for (auto& [listener, data] : due) listener(1, std::string(), data);
}

void ZephPCGlobalBehaviour::ProcessMainThreadCallbacks() {
    while (true) {
        {
            std::lock_guard<std::mutex> guard(_mainThreadLock);
            if (_mainThreadActions.empty()) break;
            // The lock is held for the swap alone, because an action that posts another would
            // otherwise lock the same mutex twice. The loop then picks up such new actions in the
            // same frame, so an action must not repost itself without a condition.
            _mainThreadActionsClone.swap(_mainThreadActions);
        }
        for (auto& action : _mainThreadActionsClone)
            if (action) action();
        // Emptied before the next swap, or the actions just run would go back into the queue.
        _mainThreadActionsClone.clear();
    }
}

void ZephPCGlobalBehaviour::Update() {
    ProcessTimerCallbacks();
    ProcessMainThreadCallbacks();
}

}  // namespace ZephSDK

VORN_COMPONENT(ZephSDK::ZephPCGlobalBehaviour);
