#pragma once
// Turns the frame's touches (engine/app Input) into pointer events on UI objects: enter/exit, down, up,
// click (released over the pressed object without a drag), and begin-drag / drag / end-drag once a press
// moved beyond the drag threshold. Targets come from RaycastAll: every enabled raycaster, ordered by
// canvas sorting order (highest first), then by depth in the canvas (topmost first).
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class EventSystem : public Behaviour {
public:
    std::string typeName() const override { return "EventSystem"; }

    static EventSystem* current();

    int pixelDragThreshold = 10;
    float doubleClickWindow = 0.3f;  // seconds between clicks that count up clickCount

    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    // Whether a pointer (finger id) is over a UI object now.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    GameObject* currentSelectedGameObject() const { return selected_; }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // One step of input handling: reads Input and sends the events (the frame's Update does it).
    void Process();
    // The same for one pointer, for callers that feed pointer states themselves.
    void ProcessPointer(int pointerId, Vector2 position, Vector2 delta, bool pressed, bool released);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Only the current event system reads the input, so a second one does not deliver events twice.
    void Update() override {
        if (current() == this) Process();
    }

private:
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void Press(PointerEventData& data);
    void Release(PointerEventData& data);
    void Drag(PointerEventData& data);

    std::map<int, PointerEventData> pointers_;
    GameObject* selected_ = nullptr;
};

}  // namespace engine
