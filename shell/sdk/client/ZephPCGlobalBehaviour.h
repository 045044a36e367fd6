#pragma once
// The mini-game SDK client's persistent component (on "ZephPCGlobalObject", kept across scene loads):
// named repeating timers, the queue of actions posted to the main thread from any thread, delayed calls on
// game time, and the host of the SDK's step-wise HTTP requests.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephPCGlobalBehaviour : public engine::Behaviour {
public:
    static constexpr const char* OBJECT_NAME = "ZephPCGlobalObject";

    struct TimerItem {
        TimerItem(const ZephParam& param, ZephBack back);
        bool IsAvail() const { return !name.empty(); }

        double lastTime = 0;  // clock reading of the last firing
        ZephBack listener;
        ZephParam backData;   // handed to the listener; "count" is the firings so far
        int backCount = 0;
        std::string name;
        float interval = 1;
        bool isStopOnPause = false;
    };

    // Makes the object and component on first use (again after the object was destroyed).
    static ZephPCGlobalBehaviour& Instance();
    static void Init() { Instance(); }

    // A timer named by param["name"]; a second timer of a registered name throws std::invalid_argument.
    void AddTimerListener(const ZephParam* param, ZephBack back);
    void RemoveTimerListener(const ZephParam* param);
    void RemoveTimerListenerAll();
    std::size_t TimerCount() const { return _timerList.size(); }

    void RunDelay(float seconds, std::function<void()> back);
    engine::Routine RunDelayWait(float seconds, std::function<void()> back);
    // Any thread may post; actions run on the main thread in the next frame's Update.
    void RunOnMainThread(std::function<void()> callback);

    void ProcessTimerCallbacks();
    void ProcessMainThreadCallbacks();
    void Update() override;

private:
    std::vector<std::pair<std::string, TimerItem>> _timerList;  // registration order
    std::vector<TimerItem*> _timerBackList;
    std::mutex _mainThreadLock;
    std::vector<std::function<void()>> _mainThreadActions;
    std::vector<std::function<void()>> _mainThreadActionsClone;
};

}  // namespace ZephSDK
