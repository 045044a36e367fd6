/*
 * Registers MeshCollider as a component, with no properties listed here.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(engine::MeshCollider)
