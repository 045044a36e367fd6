#pragma once
// Click receiver the scripts attach to UI objects: tells a single click from a double click (a second click
// within DOUBLE_CLICK_TIME) and plays the click sound through GameDefine::UIClickSound. With a double-click
// listener a single click is reported only once the window has passed without a second one.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Event.h"

namespace vorn {

class UGUIClickHandler : public engine::Behaviour,
                         public engine::IPointerClickHandler,
                         public engine::IPointerDownHandler {
public:
    static constexpr float DOUBLE_CLICK_TIME = 0.25f;
    using ObjectAction = std::function<void(engine::GameObject*)>;
    using ListenerId = engine::Event<engine::GameObject*>::Id;

    std::string typeName() const override { return "UGUIClickHandler"; }

    // The handler on the object, added when missing; its Sound becomes `sound` on every call.
    static UGUIClickHandler* Get(engine::GameObject* go, const std::string& sound = "");
    static UGUIClickHandler* Get(engine::Transform* tran, const std::string& sound = "");

    engine::Event<engine::GameObject*> onPointerClick;
    ObjectAction onDoublePointerClick;
    std::string Sound;
    bool _isDoubleClick = false;
    bool _isClick = false;
    float lastClickTime = 0;
    float fixTime = 0;

    ListenerId AddClickEvent(ObjectAction action) { return onPointerClick.AddListener(std::move(action)); }
    void RemoveClickEvent(ListenerId id) { onPointerClick.RemoveListener(id); }
    bool IsEmpty() const { return onPointerClick.listenerCount() == 0; }
    // Clears both callbacks and removes the component at once.
    void RemoveAllHandler();

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData&) override {}

    // Calls GameDefine::UIClickSound(sound, name) when the scripts set it.
    static void PlayClickSound(const std::string& sound, const std::string& objectName);

private:
    engine::Routine DelayedClick();
};

}  // namespace vorn
