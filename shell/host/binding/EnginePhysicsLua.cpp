// Rays and ray queries for the scripts: Ray, RaycastHit (values; the collider is a weak handle),
// Physics.Raycast returning (hit?, RaycastHit), and BoxCollider.
#include <tuple>

#include "engine/lua/LuaClass.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {
namespace {

using engine::LuaArgs;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector3;

// All Raycast overloads end here. The engine reports a hit through an out parameter, which this
// turns into a second return value. On a miss the RaycastHit still comes back, so a script must
// test the flag before it reads the hit.
std::tuple<bool, RaycastHit> Cast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    // The query fills hit by reference, so it has to finish before hit is copied into the tuple.
    const bool found = Physics::Raycast(ray, hit, maxDistance, layerMask);
    return {found, hit};
}

}  // namespace

void BindEnginePhysics(engine::LuaEnv& env) {
    engine::LuaClass<Ray>(env, "Ray")
        .ValueType()
        .Constructor<>()
        .Factory([](Vector3 origin, Vector3 direction) { return Ray(origin, direction); }, LuaArgs("origin", "direction"))
        .Field("origin", &Ray::origin)
        .Field("direction", &Ray::direction)
        .Method("GetPoint", &Ray::GetPoint, LuaArgs("distance"));

    engine::LuaClass<RaycastHit>(env, "RaycastHit")
        .ValueType()
        .Constructor<>()
        .Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Field("collider", &RaycastHit::collider)
        .Property("transform", &RaycastHit::transform);

    // The overloads differ in argument count. Raycast(ray, 50) becomes Cast(ray, 50,
    // DefaultRaycastLayers), and Raycast(ray) also puts Physics::Infinity in for the distance. The
    // layer values have getters only, so scripts can't assign them.
    engine::LuaClass<Physics>(env, "Physics")
        .StaticProperty("DefaultRaycastLayers", [] { return Physics::DefaultRaycastLayers; })
        .StaticProperty("IgnoreRaycastLayer", [] { return Physics::IgnoreRaycastLayer; })
        .Static("Raycast", [](const Ray& ray) { return Cast(ray, Physics::Infinity, Physics::DefaultRaycastLayers); },
                LuaArgs("ray"))
        .Static("Raycast", [](const Ray& ray, float maxDistance) { return Cast(ray, maxDistance, Physics::DefaultRaycastLayers); },
                LuaArgs("ray", "maxDistance"))
        .Static("Raycast", &Cast, LuaArgs("ray", "maxDistance", "layerMask"))
        .Static("Raycast",
                [](Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
                    // The temporary Ray lives until Cast returns, so passing it by reference is
                    // fine. This form has no shorter variant: distance and mask must both be
                    // given.
                    return Cast(Ray(origin, direction), maxDistance, layerMask);
                },
                LuaArgs("origin", "direction", "maxDistance", "layerMask"));

    using B = engine::BoxCollider;
    engine::LuaClass<B>(env, "BoxCollider")
        .Base<engine::Component>()
        .Property("center", &B::center, &B::center)
        .Property("size", &B::size, &B::size)
        .Property("isTrigger", &B::isTrigger, &B::isTrigger);
}

}  // namespace vorn
