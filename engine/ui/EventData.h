#pragma once
// What a pointer event carries, the handler interfaces components implement to receive pointer events,
// and the helpers that deliver an event to an object (or the nearest ancestor that handles it).
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class BaseRaycaster;
class Camera;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;
    int depth = 0;          // hierarchy order within its canvas; later drawn = higher
    int sortingOrder = 0;   // of the graphic's canvas
    Vector2 screenPosition;
    bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    InputButton button = InputButton::Left;
    float clickTime = 0;  // unscaled time of the last click
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Weak: an object destroyed during a press reads as null.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> lastPress;  // the object of the previous press, for clickCount
    Camera* pressEventCamera() const;
    Camera* enterEventCamera() const;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    void Use() { used = true; }
};

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };

namespace ExecuteEvents {

// Whether the object has an enabled handler of this kind.
template <typename Handler>
bool CanHandle(const GameObject* go) {
    if (!go || !go->alive() || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components()) {
        if (!c->alive() || !dynamic_cast<Handler*>(c.get())) continue;
        const auto* b = dynamic_cast<const Behaviour*>(c.get());
        if (!b || b->enabled()) return true;
    }
    return false;
}

// Calls every enabled handler of this kind on the object; true when there was one.
template <typename Handler>
bool Execute(GameObject* go, PointerEventData& data, void (Handler::*method)(PointerEventData&)) {
    if (!CanHandle<Handler>(go)) return false;
    std::vector<Handler*> handlers;
    for (const auto& c : go->components()) {
        auto* h = dynamic_cast<Handler*>(c.get());
        const auto* b = dynamic_cast<const Behaviour*>(c.get());
        if (h && c->alive() && (!b || b->enabled())) handlers.push_back(h);
    }
    // Handlers may destroy objects; collect first, then call.
    for (Handler* h : handlers) (h->*method)(data);
    return true;
}

// The object itself or its nearest ancestor with a handler of this kind; null when none.
template <typename Handler>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Delivers to GetEventHandler(go); returns the object that handled it, or null.
template <typename Handler>
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data, void (Handler::*method)(PointerEventData&)) {
    GameObject* target = GetEventHandler<Handler>(go);
    if (target) Execute<Handler>(target, data, method);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace engine
