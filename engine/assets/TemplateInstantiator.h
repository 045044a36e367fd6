#pragma once
// Builds scene objects from an object template: objects first (inactive), then components through the
// component registry, then field values (references to assets and to objects of the same instance
// resolved), and only then the root is activated, so Awake and OnEnable see their fields set.
#include <memory>

namespace engine {

class GameObject;
class ObjectTemplate;
class Transform;

class TemplateInstantiator {
public:
    // The new root object (under `parent`, local values as stored), or null for a null or destroyed template.
    // Unknown component types and fields that do not take their value are logged as warnings and skipped.
    static GameObject* Instantiate(const std::shared_ptr<ObjectTemplate>& source, Transform* parent = nullptr);
};

}  // namespace engine
