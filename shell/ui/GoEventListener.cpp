/*
 * Passes the component's destruction on to the callbacks in onDestroy; Get reuses a listener
 * already on the object, while GetOne adds another beside it, and both give null for a null
 * object.
 */
#include "shell/ui/GoEventListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "shell/common/CommonVar.h"
#include "shell/ui/GetOrAddComponent.h"

namespace vorn {

GoEventListener* GoEventListener::Get(engine::GameObject* go) {
    return GetOrAddComponent<GoEventListener>(go);
}

GoEventListener* GoEventListener::GetOne(engine::GameObject* go) {
    return go ? go->AddComponent<GoEventListener>() : nullptr;
}

void GoEventListener::OnDestroy() {
    if (!CommonVar::IsQuitApp) onDestroy.Invoke();
}

}  // namespace vorn

VORN_COMPONENT(vorn::GoEventListener)
