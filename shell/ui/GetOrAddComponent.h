#pragma once
// The static Get of the UI handlers: the component already on the object, or a new one.
#include <string>

#include "engine/core/GameObject.h"

namespace vorn {

template <typename T>
T* GetOrAddComponent(engine::GameObject* go) {
    if (!go) return nullptr;
    if (T* existing = go->GetComponent<T>()) return existing;
    return go->AddComponent<T>();
}

// The same for the handlers that also take the click sound on every call.
template <typename T>
T* GetWithSound(engine::GameObject* go, const std::string& sound) {
    T* h = GetOrAddComponent<T>(go);
    if (h) h->Sound = sound;
    return h;
}

}  // namespace vorn
