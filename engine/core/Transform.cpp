/*
 * Keeps local position, rotation and scale plus a parent pointer, and works out world values on
 * demand by walking up the parents, so there is no cached world value to go stale. World setters
 * convert into the parent's space and store through the local setters. The parent chain lives here
 * while the child lists belong to the game objects, so SetParent calls World's Reparent as well as
 * changing the pointer.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::position(Vector3 world) {
    localPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::rotation(Quaternion world) {
    localRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

// Multiplies the scales axis by axis and leaves rotation out, so under a rotated parent with
// uneven scale it is an approximation.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, then rotates, then moves, one level at a time up to the root. With scale 2, no rotation
// and localPosition x = 1, local x = 3 becomes 3 * 2 + 1 = 7.
Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 p = localRotation_ * Vector3::Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, outermost parent first: 7 becomes (7 - 1) / 2 = 3. An axis
// with zero scale has no inverse and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {div(unrotated.x, localScale_.x), div(unrotated.y, localScale_.y), div(unrotated.z, localScale_.z)};
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_ || p == this) return;
    if (p && p->IsChildOf(this)) return;  // would make a cycle
    // Read before the parent changes, since these getters go through parent_.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    World::Get().Reparent(gameObject(), p ? p->gameObject() : nullptr);
    parent_ = p;
    if (worldPositionStays) {
        position(worldPos);
        rotation(worldRot);
        // World scale 2 under a parent of scale 4 gives local 0.5; where the parent's is 0, the
        // world value is kept as the local one.
        const Vector3 ps = p ? p->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    OnTransformChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children_.size()); }

Transform* Transform::GetChild(int index) const {
    const auto& kids = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
    return kids[index]->transform();
}

int Transform::GetSiblingIndex() const { return World::Get().SiblingIndex(gameObject()); }

void Transform::SetSiblingIndex(int index) { World::Get().MoveSibling(gameObject(), index); }

void Transform::SetAsLastSibling() { World::Get().MoveSibling(gameObject(), 1 << 30); }

// Takes the first living child that matches each part and does not go back: if the first "a" has
// no "b", "a/b" gives null even when a second "a" has one. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : current->gameObject()->children_) {
            if (child->alive() && child->name() == part) {
                next = child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Copies the parent pointer directly, without World's Reparent, so the child lists do not change.
void Transform::CopyFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    parent_ = other.parent_;
}

}  // namespace engine

#include "engine/core/ComponentRegistry.h"
VORN_COMPONENT(engine::Transform,
               engine::Property("localPosition", &engine::Transform::localPosition, &engine::Transform::localPosition),
               engine::Property("localRotation", &engine::Transform::localRotation, &engine::Transform::localRotation),
               engine::Property("localScale", &engine::Transform::localScale, &engine::Transform::localScale))
