/*
 * Forwards each pointer event to the callback assigned for it, with the listener's own game object
 * as argument. Events without extra data go through Call; dragging has its own path because it
 * also passes the movement. Nothing is delivered while CommonVar::IsQuitApp is set.
 */
#include "shell/ui/UIEventListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "shell/common/CommonVar.h"
#include "shell/ui/GetOrAddComponent.h"

namespace vorn {

UIEventListener* UIEventListener::Get(engine::GameObject* go) {
    return GetOrAddComponent<UIEventListener>(go);
}

// The temporary copy lives until the call returns, so a callback that clears its own field does
// not destroy the function it is running in.
void UIEventListener::Call(const VoidDelegate& fn) {
    // A copy: the callback may replace itself or destroy the object.
    if (fn && !CommonVar::IsQuitApp) VoidDelegate{fn}(gameObject());
}

void UIEventListener::OnPointerClick(engine::PointerEventData&) {
    Call(onClick);
}
void UIEventListener::OnPointerDown(engine::PointerEventData&) {
    Call(onDown);
}
void UIEventListener::OnPointerUp(engine::PointerEventData&) {
    Call(onUp);
}
void UIEventListener::OnPointerEnter(engine::PointerEventData&) {
    Call(onEnter);
}
void UIEventListener::OnPointerExit(engine::PointerEventData&) {
    Call(onExit);
}
void UIEventListener::OnBeginDrag(engine::PointerEventData&) {
    Call(onBeginDrag);
}
void UIEventListener::OnEndDrag(engine::PointerEventData&) {
    Call(onEndDrag);
}
void UIEventListener::OnDrag(engine::PointerEventData& e) {
    // Copied before the call for the same reason as in Call.
    if (onDrag && !CommonVar::IsQuitApp) VectorDelegate{onDrag}(gameObject(), e.delta);
}

}  // namespace vorn

VORN_COMPONENT(vorn::UIEventListener, engine::Field("parameter", &vorn::UIEventListener::parameter))
