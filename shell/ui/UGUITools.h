#pragma once
// Child and layer utilities of the UI components: making a UI child object, removing every child of an
// object, giving a whole branch one layer.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace vorn {

class UGUITools {
public:
    // A child of `parent` with a RectTransform of this pivot and size at this local position, on the parent's layer.
    static engine::RectTransform* AddChild(engine::Transform* parent, std::string name, engine::Vector2 pivot,
                                           engine::Vector2 size, engine::Vector2 localPosition);
    // Destroys every child object at once, so a rebuild in the same frame starts from an empty object.
    static void ClearChildren(engine::Transform* parent);
    static void ClearChildren(engine::GameObject* parent);
    static void SetLayer(engine::GameObject* go, int layer);
};

}  // namespace vorn
