/*
 * Registers TemplateInstance with the component registry through the macro below.
 */
#include "engine/assets/TemplateInstance.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(engine::TemplateInstance)
