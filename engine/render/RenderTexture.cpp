/*
 * Defines the shared capture target, null until something sets it.
 */
#include "engine/render/RenderTexture.h"

namespace engine {

RenderTexture* RenderTexture::active = nullptr;

}  // namespace engine
