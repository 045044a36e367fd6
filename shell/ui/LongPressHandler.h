/*
 * Ties the pointer-down and pointer-up interfaces to one event through a waiting routine. Callers
 * obtain the component with Get, add callbacks and keep the returned ids to remove them again. The
 * flag _isUp is shared by the two pointer methods, which write it, and the routine, which reads it
 * after its wait.
 */
#pragma once
// Long-press receiver: a press held for LONG_PRESS_TIME (game time) calls onLongPressClick once; releasing
// earlier cancels it.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Event.h"

namespace vorn {

class LongPressHandler : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
public:
    // In seconds: a release after 0.3 s gives no call, while one after 0.6 s comes after the
    // callback.
    static constexpr float LONG_PRESS_TIME = 0.5f;
    using ObjectAction = std::function<void(engine::GameObject*)>;
    using ListenerId = engine::Event<engine::GameObject*>::Id;

    std::string typeName() const override { return "LongPressHandler"; }

    static LongPressHandler* Get(engine::GameObject* go, const std::string& sound = "");
    // A null transform gives null.
    static LongPressHandler* Get(engine::Transform* tran, const std::string& sound = "");

    engine::Event<engine::GameObject*> onLongPressClick;
    std::string Sound;  // kept for the scripts; a long press plays no sound
    // True while no press is under way; it backs up the stopping of the routine on release.
    bool _isUp = true;

    ListenerId AddClickEvent(ObjectAction action) { return onLongPressClick.AddListener(std::move(action)); }
    void RemoveClickEvent(ListenerId id) { onLongPressClick.RemoveListener(id); }
    bool IsEmpty() const { return onLongPressClick.listenerCount() == 0; }
    // Destroys the component besides clearing its callbacks, so pointers to it must be dropped and
    // a later user has to call Get again.
    void RemoveAllHandler();

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    engine::Routine WaitLongPress();
};

}  // namespace vorn
