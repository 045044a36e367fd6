// Ray queries for the scripts: Ray (a value, direction normalised), RaycastHit (a value whose collider reads
// nil once destroyed) and the UI raycast result of LuaCallCSharpUtil.UIRaycastAll.
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {

void BindEnginePhysics(engine::LuaEnv& env) {
    using engine::LuaArgs;
    using engine::Vector3;
    engine::LuaClass<engine::Ray>(env, "Ray")
        .ValueType()
        .Factory([](Vector3 origin, Vector3 direction) { return engine::Ray(origin, direction); },
                 LuaArgs("origin", "direction"))
        .Field("origin", &engine::Ray::origin)
        .Property("direction", [](const engine::Ray& r) { return r.direction; },
                  [](engine::Ray& r, Vector3 d) { r.direction = d.normalized(); })
        .Method("GetPoint", &engine::Ray::GetPoint, LuaArgs("distance"));

    using H = engine::RaycastHit;
    engine::LuaClass<H>(env, "RaycastHit")
        .ValueType()
        .Constructor<>()
        .Field("point", &H::point)
        .Field("normal", &H::normal)
        .Field("distance", &H::distance)
        .Property("collider", [](const H& h) { return h.collider.get(); })
        .Property("transform", &H::transform);

    using R = engine::RaycastResult;
    engine::LuaClass<R>(env, "RaycastResult")
        .ValueType()
        .Property("gameObject", [](const R& r) { return r.gameObject; })
        .Property("graphic", [](const R& r) { return r.graphic; })
        .Field("distance", &R::distance)
        .Field("depth", &R::depth)
        .Field("sortingOrder", &R::sortingOrder)
        .Field("screenPosition", &R::screenPosition)
        .Property("isValid", &R::isValid);

    engine::LuaClass<engine::Physics>(env, "Physics")
        .Static("Raycast",
                [](const engine::Ray& ray, float maxDistance, int layerMask) {
                    H hit;
                    const bool found = engine::Physics::Raycast(ray, hit, maxDistance, layerMask);
                    return std::tuple<bool, H>(found, hit);
                },
                LuaArgs("ray", "maxDistance", "layerMask"))
        .StaticProperty("DefaultRaycastLayers", [] { return engine::Physics::DefaultRaycastLayers; })
        .StaticProperty("IgnoreRaycastLayer", [] { return engine::Physics::IgnoreRaycastLayer; });
}

}  // namespace vorn
