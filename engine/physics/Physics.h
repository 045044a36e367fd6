#pragma once
// Ray queries against the colliders of the loaded scenes: box colliders and mesh colliders of active
// objects whose layer is in the mask. A ray that starts inside a collider does not hit that collider.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  // unit length (normalised on construction)
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    // The collider hit; reads as null once it is destroyed.
    Ref<Component> collider;
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance; `hit` is written only on a hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers) {
        return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
    }
};

}  // namespace engine
