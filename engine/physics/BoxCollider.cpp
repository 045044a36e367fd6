/*
 * Registers BoxCollider as a component and lists its centre, size and trigger flag as named
 * properties, each with getter and setter.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(engine::BoxCollider,
               engine::Property("center", &engine::BoxCollider::center, &engine::BoxCollider::center),
               engine::Property("size", &engine::BoxCollider::size, &engine::BoxCollider::size),
               engine::Property("isTrigger", &engine::BoxCollider::isTrigger,
                                &engine::BoxCollider::isTrigger))
