#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Sprite.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/AssetField.h"

VORN_COMPONENT(engine::SpriteRenderer,
               engine::AssetProperty("sprite", &engine::SpriteRenderer::sprite,
                                     &engine::SpriteRenderer::sprite),
               engine::Property("color", &engine::SpriteRenderer::color, &engine::SpriteRenderer::color))
