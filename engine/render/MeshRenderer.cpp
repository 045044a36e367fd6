/*
 * Registers MeshRenderer as a component, with no fields listed.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(engine::MeshRenderer)
