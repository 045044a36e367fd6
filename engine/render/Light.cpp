/*
 * Registers the light with range, intensity and color as its named fields.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(engine::Light, engine::Field("range", &engine::Light::range),
               engine::Field("intensity", &engine::Light::intensity), engine::Field("color", &engine::Light::color))
