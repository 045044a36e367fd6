/*
 * Registers ParticleSystemRenderer as a component, with no fields listed.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(engine::ParticleSystemRenderer)
