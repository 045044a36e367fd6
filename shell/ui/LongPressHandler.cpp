/*
 * Turns a pointer press into a delayed callback: pointer-down starts a routine that waits, and
 * pointer-up stops it before it can fire. Get reuses the handler already on the object and
 * overwrites its Sound on each call, even with the empty default.
 */
#include "shell/ui/LongPressHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "shell/ui/GetOrAddComponent.h"

namespace vorn {

LongPressHandler* LongPressHandler::Get(engine::GameObject* go, const std::string& sound) {
    return GetWithSound<LongPressHandler>(go, sound);
}

LongPressHandler* LongPressHandler::Get(engine::Transform* tran, const std::string& sound) {
    return tran ? Get(tran->gameObject(), sound) : nullptr;
}

void LongPressHandler::RemoveAllHandler() {
    onLongPressClick.RemoveAllListeners();
    // The component is destroyed within this call, so no member may be touched after this line.
    engine::Object::DestroyImmediate(this);
}

void LongPressHandler::OnPointerDown(engine::PointerEventData&) {
    _isUp = false;
    StartRoutine(WaitLongPress());
}

void LongPressHandler::OnPointerUp(engine::PointerEventData&) {
    _isUp = true;
    StopAllRoutines();
}

engine::Routine LongPressHandler::WaitLongPress() {
    co_await engine::WaitForSeconds(LONG_PRESS_TIME);
    if (!_isUp) onLongPressClick.Invoke(gameObject());
}

}  // namespace vorn

VORN_COMPONENT(vorn::LongPressHandler, engine::Field("Sound", &vorn::LongPressHandler::Sound))
