/*
 * Registers MeshFilter as a component, with no fields listed.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(engine::MeshFilter)
