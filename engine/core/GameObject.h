#pragma once
// A scene object: a name, an active switch, a layer, a transform and components. A GameObject owns its
// components and (through its transform) its children; root objects are owned by their scene.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // Creates an object in the active scene (or under `parent`) with a plain Transform.
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    // The first active object with this name in any loaded scene, or null. A path "a/b/c" searches from roots.
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    int layer() const { return layer_; }
    void layer(int value) { layer_ = value; }
    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    // Given to Destroy: still alive, gone at the end of the frame.
    bool destroyScheduled() const { return destroyScheduled_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    // By registered name; null when the name is unknown.
    Component* AddComponent(std::string_view typeName);

    template <typename T>
    T* GetComponent() const;
    Component* GetComponent(std::string_view typeName) const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> c, unsigned phaseFlags);
    void ReplaceTransform(std::unique_ptr<Transform> t);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;  // owned here, ordered as the transform's children
    Scene* scene_ = nullptr;                             // set on roots only; children ask their root
    bool activeSelf_ = true;
    bool destroyScheduled_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
};

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
        // A specialised transform (RectTransform) replaces the plain one, keeping parent and children.
        ReplaceTransform(std::move(c));
        return raw;
    } else {
        Attach(std::move(c), PhaseFlagsOf<T>());
        return raw;
    }
}

template <typename T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    return out;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
