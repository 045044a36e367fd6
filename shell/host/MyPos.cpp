/*
 * Registers the marker component and exposes its distance by name.
 */
#include "shell/host/MyPos.h"

#include "engine/core/ComponentRegistry.h"

namespace vorn {

VORN_COMPONENT(MyPos, engine::Field("distance", &MyPos::distance));

}  // namespace vorn
