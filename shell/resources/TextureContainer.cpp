/*
 * Registers TextureContainer as a component and binds its texture list to the field name
 * "Textures".
 */
#include "shell/resources/TextureContainer.h"

#include "engine/assets/AssetFields.h"
#include "engine/core/ComponentRegistry.h"

VORN_COMPONENT(vorn::TextureContainer, engine::Field("Textures", &vorn::TextureContainer::Textures))
