/*
 * Keeps one PointerEventData per finger and drives it through enter, press, drag and release,
 * sending the matching handler calls on the way. Each step first raycasts through the enabled
 * raycasters and takes the front hit as the object under the pointer; Press then records its
 * targets in the pointer's state, and Drag and Release act on those recorded targets rather than
 * looking them up afresh. Update only runs this for the system that was enabled first, which
 * current() returns. The raycast runs before the events, so handlers see the hit of this step in
 * pointerCurrentRaycast.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

namespace {
// Kept in enabling order: the front entry is the current system, and disabling it promotes the
// next one.
std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}
}  // namespace

Camera* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}

Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().front(); }
void EventSystem::OnEnable() { Enabled().push_back(this); }
// Pointer state is dropped along with the registration, so a press or hover from before does not
// carry over when the system is enabled again.
void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
    pointers_.clear();
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    results.clear();
    // Rectangles must be up to date before the hit tests, or a graphic moved this frame would be
    // tested at its old place.
    Canvas::ForceUpdateCanvases();
    // A copy, so the loop does not depend on the registry staying unchanged while raycasters run.
    const std::vector<BaseRaycaster*> raycasters = BaseRaycaster::allRaycasters();
    for (BaseRaycaster* r : raycasters)
        if (r->isActiveAndEnabled()) r->Raycast(data, results);
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.module != b.module && a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.module == b.module && a.depth != b.depth) return a.depth > b.depth;
        return false;
    });
    for (std::size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

// Releasing a finger resets pointerEnter, so a lifted one reports false, as does an id that was
// never seen.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter != nullptr;
}

void EventSystem::Process() {
    // Pointers are fingers; finger 0 is also the mouse on a desktop run.
    for (const Touch& t : Input::touches()) {
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPointer(t.fingerId, t.position, t.deltaPosition, pressed, released);
    }
}

void EventSystem::ProcessPointer(int pointerId, Vector2 position, Vector2 delta, bool pressed, bool released) {
    // Creates the state on first contact. It outlives the release, because the next press needs
    // lastPress and clickTime to count clicks.
    PointerEventData& data = pointers_[pointerId];
    data.pointerId = pointerId;
    data.position = position;
    data.delta = delta;
    data.button = PointerEventData::InputButton::Left;
    data.used = false;
    std::vector<RaycastResult> hits;
    RaycastAll(data, hits);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = data.pointerCurrentRaycast.gameObject;
    // Enter goes out before down, so an object knows it is hovered by the time it is pressed.
    if (pressed) {
        HandleEnterExit(data, over);
        Press(data);
    }
    // On a pressing step Drag still runs, but the distance from pressPosition is 0, so a positive
    // threshold holds the drag back unless a handler switched it off.
    if (!released) {
        if (!pressed) HandleEnterExit(data, over);
        Drag(data);
    } else {
        // Up, click and end-drag are sent while pointerEnter still holds the hovered object; the
        // exits follow.
        Release(data);
        // A lifted finger is no longer over anything.
        HandleEnterExit(data, nullptr);
    }
}

// Moves the hover from one object to another, telling only the objects whose state changes. Going
// from Panel/A to its sibling Panel/B exits A and enters B, while Panel hears nothing; going from
// A to Panel only exits A. With no old object the whole chain up to the root is entered, and with
// no new one the whole old chain is exited.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.pointerEnter.get();
    if (old == newEnter) return;
    // Exit every object from the old one up to (not including) the first common ancestor; enter likewise.
    GameObject* common = nullptr;
    for (Transform* t = old ? old->transform() : nullptr; t && !common; t = t->parent())
        if (IsAncestorOrSelf(t->gameObject(), newEnter)) common = t->gameObject();
    for (Transform* t = old ? old->transform() : nullptr; t && t->gameObject() != common; t = t->parent())
        ExecuteEvents::Execute<IPointerExitHandler>(t->gameObject(), data, &IPointerExitHandler::OnPointerExit);
    // Switched between the two loops: exit handlers still read the old object here, enter handlers
    // the new one.
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter ? newEnter->transform() : nullptr; t && t->gameObject() != common; t = t->parent())
        ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(), data, &IPointerEnterHandler::OnPointerEnter);
}

void EventSystem::Press(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject;
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    // Must be reset before OnInitializePotentialDrag below, where a handler may clear it to start
    // dragging without the threshold.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data, &IPointerDownHandler::OnPointerDown);
    // With no down handler, an object that only handles clicks still becomes the press target,
    // otherwise Release could never click it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = static_cast<float>(Time::unscaledTime());
    // Clicks are counted on the press, against the time of the previous press. With a window of
    // 0.3, presses on one object at 1.0 s and 1.2 s count 1 and 2, and a third at 1.6 s starts
    // again at 1.
    if (pressed && pressed == data.lastPress.get() && now - data.clickTime < doubleClickWindow) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.lastPress = pressed;
    data.rawPointerPress = over;
    // Searched separately from the press target, so a button inside a draggable list can be
    // pressed while the list is the one to drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (data.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(data.pointerDrag.get(), data,
                                                                &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Drag(PointerEventData& data) {
    if (!data.pointerDrag) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag.
        const bool moved = (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold;
        if (!moved && data.useDragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.get(), data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    if (data.dragging) {
        // A drag away from the pressed object cancels its click.
        if (data.pointerPress && data.pointerPress.get() != data.pointerDrag.get()) {
            // The up event goes out now; clearing pointerPress keeps Release from sending it a
            // second time.
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        // Sent on every step once dragging, including the one that began the drag and those where
        // the pointer rests.
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
    }
}

void EventSystem::Release(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject;
    if (data.pointerPress)
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
    // Resolved through ancestors like the press, so pressing a button on its icon and releasing on
    // its label still clicks it.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (data.pointerPress && data.pointerPress.get() == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, data, &IPointerClickHandler::OnPointerClick);
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
    // Ends the press but leaves lastPress, clickTime and clickCount for the next one.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.dragging = false;
    data.pointerDrag = nullptr;
}

VORN_COMPONENT(EventSystem, engine::Field("pixelDragThreshold", &EventSystem::pixelDragThreshold))

}  // namespace engine
