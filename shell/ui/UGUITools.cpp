/*
 * Creates, empties and relayers UI objects through the transform hierarchy.
 */
#include "shell/ui/UGUITools.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace vorn {

engine::RectTransform* UGUITools::AddChild(engine::Transform* parent, std::string name, engine::Vector2 pivot,
                                           engine::Vector2 size, engine::Vector2 localPosition) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name), parent);
    // Parenting does not pass on the layer, so it is copied; without a parent the object keeps the
    // layer it was created with.
    if (parent) go->layer(parent->gameObject()->layer());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->localScale({1, 1, 1});
    rt->pivot(pivot);
    rt->sizeDelta(size);
    rt->localPosition({localPosition.x, localPosition.y, 0});
    return rt;
}

void UGUITools::ClearChildren(engine::Transform* parent) {
    if (!parent) return;
    std::vector<engine::GameObject*> children;
    // The children are gathered first because immediate destruction shrinks the child list: after
    // destroying A of A, B, C, index 1 would be C and B would be missed.
    for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i)->gameObject());
    for (engine::GameObject* child : children) engine::Object::DestroyImmediate(child);
}

void UGUITools::ClearChildren(engine::GameObject* parent) {
    if (parent) ClearChildren(parent->transform());
}

void UGUITools::SetLayer(engine::GameObject* go, int layer) {
    if (!go) return;
    go->layer(layer);
    engine::Transform* t = go->transform();
    // Recursion carries the layer to all descendants, not just direct children.
    for (int i = 0; i < t->childCount(); ++i) SetLayer(t->GetChild(i)->gameObject(), layer);
}

}  // namespace vorn
