/*
 * Registers the skinned mesh renderer as a component, listing its enabled flag as a property.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(engine::SkinnedMeshRenderer, engine::Property("enabled", &engine::SkinnedMeshRenderer::enabled,
                                                             &engine::SkinnedMeshRenderer::enabled))
