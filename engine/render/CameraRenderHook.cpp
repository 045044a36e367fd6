/*
 * Default picture filter: it copies the source image over the destination unchanged.
 */
#include "engine/render/CameraRenderHook.h"

#include "engine/render/RenderTexture.h"

namespace engine {

void CameraRenderHook::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    destination.image = source.image;
}

}  // namespace engine
