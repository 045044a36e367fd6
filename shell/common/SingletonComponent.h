#pragma once
// The single-instance component base: the first T created registers itself; creating a second one while it
// lives is an error that reaches the caller of AddComponent. Derived types that override Awake or OnDestroy
// call the base's.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Str.h"
#include "shell/common/Log.h"
#include "shell/common/SingletonError.h"

namespace vorn {

template <typename T>
class SingletonComponent : public engine::Behaviour {
public:
    static T* Instance() { return static_cast<T*>(uniqueInstance.get()); }
    // Registered and not destroyed.
    static bool Exists() { return exists_ && uniqueInstance.get() != nullptr; }

    // Exists, the object is alive, and it is active in the scene hierarchy.
    bool Active() const { return Exists() && alive() && gameObject() && gameObject()->activeInHierarchy(); }
    engine::Transform* CachedTransform() {
        if (_t == nullptr) _t = transform();
        return _t;
    }
    // Component U of the child at `path` under the own transform, or null.
    template <typename U>
    U* GetComponent(std::string_view path) {
        engine::Transform* child = CachedTransform()->Find(path);
        return child ? child->gameObject()->template GetComponent<U>() : nullptr;
    }
    using engine::Behaviour::GetComponent;
    // The U already on the same object, else a new one.
    template <typename U>
    U* AddComponent() {
        if (U* existing = gameObject()->template GetComponent<U>()) return existing;
        return gameObject()->template AddComponent<U>();
    }
    // Unregisters (when registered) and destroys the own object at once.
    void DestroyImmediate() {
        Unregister();
        engine::Object::DestroyImmediate(gameObject());
    }

    void Awake() override { Log::Debug("这个是panel" + engine::Str::Replace(gameObject()->name(), "(Clone)", "")); }
    void OnDestroy() override {
        if (Unregister()) Log::Debug("关闭是panel" + engine::Str::Replace(gameObject()->name(), "(Clone)", ""));
    }

protected:
    SingletonComponent() {
        if (Exists()) {
            ThrowSecondSingletonInstance<T>();
        }
        uniqueInstance = engine::Ref<engine::Behaviour>(this);
        exists_ = true;
    }

    engine::Transform* _t = nullptr;

private:
    bool Unregister() {
        if (uniqueInstance.get() != this) return false;
        uniqueInstance = nullptr;
        exists_ = false;
        return true;
    }

    static inline engine::Ref<engine::Behaviour> uniqueInstance;
    static inline bool exists_ = false;
};

}  // namespace vorn
