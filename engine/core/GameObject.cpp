/*
 * Implements scene objects, along with the parts of Component and Behaviour that need their object
 * or the world. Creation, activation, enabling and attaching are passed on to World, while
 * component lookups search the object's own list. A component finds its object through
 * gameObject_, and its accessors here return null, false or an empty tag while that is unset.
 */
#include "engine/core/GameObject.h"

#include "engine/core/DeathCount.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
    // Children before components, so a child's destructor never sees a half-torn parent.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Get().CreateObject(std::move(name), parent ? parent->gameObject() : nullptr);
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return World::Get().FindObject(nameOrPath); }

Scene* GameObject::scene() const { return World::Get().SceneOf(this); }

// Climbs from this object to its root, so a single inactive ancestor makes the result false even
// when activeSelf_ is true here.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    World::Get().OnSetActive(this, value);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, unsigned phaseFlags) {
    Component* raw = c.get();
    // The back pointer and phase flags are set before OnAttached, so World receives a component
    // that already knows its object and its per-frame calls.
    raw->gameObject_ = this;
    if (auto* b = dynamic_cast<Behaviour*>(raw)) b->phaseFlags_ = phaseFlags;
    components_.push_back(std::move(c));
    World::Get().OnAttached(raw);
    return raw;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const auto* info = ComponentRegistry::Find(typeName);
    if (!info) {
        Debug::LogError("AddComponent: no component type named '" + std::string(typeName) + "'");
        return nullptr;
    }
    return info->add(*this);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->alive() && ComponentRegistry::IsA(*c, typeName)) return c.get();
    return nullptr;
}

// Puts the new transform into the old one's slot in components_, so the component order stays the
// same. The children and transform_ are repointed first, because the old transform is destroyed
// during the loop.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    t->CopyFrom(*old);
    t->gameObject_ = this;
    t->awoken_ = true;
    transform_ = t.get();
    // Children point at their parent's transform; repoint them.
    for (auto& child : children_) child->transform_->parent_ = transform_;
    for (auto& c : components_) {
        if (c.get() == old) {
            // Marking and counting the death must come before the assignment below, which frees
            // old and leaves the pointer dangling.
            old->MarkDead();
            DeathCount::Bump();
            c = std::move(t);
            break;
        }
    }
    World::Get().OnAttached(transform_);
}

// ---- Component ----

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

std::string Component::typeName() const { return ComponentRegistry::NameOf(*this); }

Component* Component::GetComponent(std::string_view typeName) const {
    return gameObject_ ? gameObject_->GetComponent(typeName) : nullptr;
}

const std::string& Component::tag() const {
    // The function returns a reference, so the empty tag has to outlive the call.
    static const std::string none;
    return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(std::string_view t) const { return tag() == t; }

void Behaviour::enabled(bool value) { World::Get().OnSetEnabled(this, value); }

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace engine
