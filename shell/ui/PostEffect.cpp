/*
 * Passes the camera's render hooks on to callbacks that scripts may set or leave empty.
 */
#include "shell/ui/PostEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderTexture.h"

VORN_COMPONENT(vorn::PostEffect)
VORN_COMPONENT(vorn::PostEffectOp)

namespace vorn {

void PostEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    // With a callback set nothing is copied here, so the callback itself has to fill the
    // destination.
    if (_callback) _callback(source, destination);
    else destination.image = source.image;
}

void PostEffectOp::SetCallback(std::function<void()> pre, std::function<void()> post) {
    _preCallBack = std::move(pre);
    _postCallBack = std::move(post);
}

void PostEffectOp::OnPreRender() {
    if (_preCallBack) _preCallBack();
}

void PostEffectOp::OnPostRender() {
    if (_postCallBack) _postCallBack();
}

}  // namespace vorn
