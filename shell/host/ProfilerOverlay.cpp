/*
 * Registers the overlay component and exposes its heap figure by name.
 */
#include "shell/host/ProfilerOverlay.h"

#include "engine/core/ComponentRegistry.h"

namespace vorn {

VORN_COMPONENT(ProfilerOverlay, engine::Field("luaMemory", &ProfilerOverlay::luaMemory));

}  // namespace vorn
