#pragma once
// The self-creating component base: Instance() makes a persistent host object "Singleton <type>" carrying a
// new T on first use (not while the application quits, not outside play). A second T while one lives is an
// error that reaches the caller. Derived types that override OnDestroy or OnApplicationQuit call the base's.
#include <string>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "shell/common/SingletonError.h"

namespace vorn {

template <typename T>
class SingletonSpawningComponent : public engine::Behaviour {
public:
    static T* Instance() {
        if (!Exists()) {
            if (applicationQuitting || !engine::Application::isPlaying()) return nullptr;
            engine::GameObject* host = engine::GameObject::Create("Singleton");
            T* created = host->AddComponent<T>();
            host->name("Singleton " + created->typeName());
            engine::Object::DontDestroyOnLoad(host);
        }
        return static_cast<T*>(uniqueInstance.get());
    }
    static bool Exists() { return exists_ && uniqueInstance.get() != nullptr; }

    static inline bool applicationQuitting = false;

    void OnApplicationQuit() override { applicationQuitting = true; }
    void OnDestroy() override {
        if (uniqueInstance.get() == this) {
            uniqueInstance = nullptr;
            exists_ = false;
        }
    }

protected:
    SingletonSpawningComponent() {
        if (Exists()) {
            ThrowSecondSingletonInstance<T>();
        }
        uniqueInstance = engine::Ref<engine::Behaviour>(this);
        exists_ = true;
    }

private:
    static inline engine::Ref<engine::Behaviour> uniqueInstance;
    static inline bool exists_ = false;
};

}  // namespace vorn
