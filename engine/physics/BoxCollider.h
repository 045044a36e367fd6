#pragma once
// A box-shaped collider in its object's local space: centre and full size. No physics queries use it yet.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class BoxCollider final : public Component {
public:
    std::string typeName() const override { return "BoxCollider"; }
    Vector3 center() const { return center_; }
    void center(Vector3 value) { center_ = value; }
    Vector3 size() const { return size_; }
    void size(Vector3 value) { size_ = value; }
    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool value) { isTrigger_ = value; }

private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
    bool isTrigger_ = false;
};

}  // namespace engine
