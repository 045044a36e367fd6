/*
 * Registers three component types without listing any fields, since none of them holds data.
 */
#include "shell/ui/MarkerComponents.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(vorn::EnableDepthTexture)
VORN_COMPONENT(vorn::StaticBatching)
VORN_COMPONENT(vorn::DebugUILine)
