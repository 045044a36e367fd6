#pragma once
// Position, rotation and scale of a scene object, local to its parent, and the parent/child links.
// The children's order is the owning GameObject's child list (sibling index).
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    std::string typeName() const override { return "Transform"; }

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 v) { localPosition_ = v; OnTransformChanged(); }
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(Quaternion q) { localRotation_ = q; OnTransformChanged(); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void localEulerAngles(Vector3 e) { localRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 v) { localScale_ = v; OnTransformChanged(); }

    Vector3 position() const;
    void position(Vector3 world);
    Quaternion rotation() const;
    void rotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(Vector3 e) { rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void Translate(Vector3 delta) { position(position() + delta); }

    Transform* parent() const { return parent_; }
    void parent(Transform* p) { SetParent(p, true); }
    // Moves this object under `p` (null: to the root of its scene). With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Transform* p, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A child by name or by a "a/b/c" path below this transform; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

protected:
    // Subclasses (RectTransform) react to changes of their own geometry.
    virtual void OnTransformChanged() {}
    friend class GameObject;
    friend class World;
    void CopyFrom(const Transform& other);

private:
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
};

}  // namespace engine
