/*
 * Turns pointer clicks into single-click and double-click callbacks. Without a double-click
 * callback the listeners run at once; with one, a click that has listeners starts a routine that
 * waits out the double-click window. The click times and the two flags carry the state between
 * OnPointerClick and that routine.
 */
#include "shell/ui/UGUIClickHandler.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "shell/common/GameDefine.h"
#include "shell/ui/GetOrAddComponent.h"

namespace vorn {

UGUIClickHandler* UGUIClickHandler::Get(engine::GameObject* go, const std::string& sound) {
    return GetWithSound<UGUIClickHandler>(go, sound);
}

UGUIClickHandler* UGUIClickHandler::Get(engine::Transform* tran, const std::string& sound) {
    return tran ? Get(tran->gameObject(), sound) : nullptr;
}

void UGUIClickHandler::RemoveAllHandler() {
    onPointerClick.RemoveAllListeners();
    onDoublePointerClick = nullptr;
    // Must stay last, as the component is gone afterwards.
    engine::Object::DestroyImmediate(this);
}

void UGUIClickHandler::PlayClickSound(const std::string& sound, const std::string& objectName) {
    if (GameDefine::UIClickSound) GameDefine::UIClickSound(sound, objectName);
}

void UGUIClickHandler::OnPointerClick(engine::PointerEventData& e) {
    engine::GameObject* go = gameObject();
    if (!go || !go->alive()) return;
    // A lastClickTime of 0 means that no click is pending, so this click opens the window; a later
    // one measures its distance from it.
    if (std::fabs(lastClickTime) < 1e-6f) {
        _isClick = false;
        lastClickTime = e.clickTime;
    } else {
        fixTime = e.clickTime - lastClickTime;
    }
    // Clicks at 10.0 and 10.2 leave a gap of 0.2, under 0.25, and count as double. _isDoubleClick
    // then tells a routine already waiting to report no single click.
    if (onDoublePointerClick && fixTime > 0 && fixTime < DOUBLE_CLICK_TIME) {
        if (_isClick) return;
        onDoublePointerClick(go);
        _isDoubleClick = true;
        lastClickTime = 0;
        fixTime = 0;
        return;
    }
    if (IsEmpty()) return;
    if (onDoublePointerClick) {
        StartRoutine(DelayedClick());
        return;
    }
    PlayClickSound(Sound, go->name());
    onPointerClick.Invoke(go);
}

engine::Routine UGUIClickHandler::DelayedClick() {
    co_await engine::WaitForSeconds(DOUBLE_CLICK_TIME);
    if (!_isDoubleClick) {
        PlayClickSound(Sound, gameObject()->name());
        onPointerClick.Invoke(gameObject());
    }
    // Reset on both outcomes, so the next click opens a new window.
    _isDoubleClick = false;
    _isClick = true;
    lastClickTime = 0;
    fixTime = 0;
}

}  // namespace vorn

VORN_COMPONENT(vorn::UGUIClickHandler, engine::Field("Sound", &vorn::UGUIClickHandler::Sound))
