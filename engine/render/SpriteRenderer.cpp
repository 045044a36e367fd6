/*
 * Registers the sprite renderer as a component with its sprite and tint as named properties, each
 * bound to a getter and setter.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Sprite.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/assets/AssetFields.h"

VORN_COMPONENT(engine::SpriteRenderer,
               engine::Property("sprite", &engine::SpriteRenderer::sprite,
                                     &engine::SpriteRenderer::sprite),
               engine::Property("color", &engine::SpriteRenderer::color, &engine::SpriteRenderer::color))
